/*
 * Shows a section's heading as one styled text inside fixed margins.
 */
#include "core/profile/widgets/ProfileSectionTitle.h"

#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"

#include <QVBoxLayout>

namespace vrex {

ProfileSectionTitle::ProfileSectionTitle(QString title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("profileSectionTitle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(profileSectionTitleMetrics::margins);
    title_ = new StyledText(std::move(title), [](const AppTheme& t) { return sectionTitleStyle(t); }, this);
    // The parameter was moved into the label above, so the accessible name is read back from
    // title_; using title here could give an empty name.
    title_->setAccessibleName(title_->text());
    layout->addWidget(title_);
}

QString ProfileSectionTitle::title() const { return title_->text(); }

}  // namespace vrex
