/*
 * Builds a page of three centred labels stacked in a column: a large title, a fixed note and a
 * line that stays empty until showMenuCommand writes the latest id into it. The page owns the
 * labels as their parent widget.
 */
#include "tests/support/stub_app/StubAppPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vrex::testing {

namespace {
constexpr int kTitlePointSize = 40;
constexpr int kSpacing = 12;
}  // namespace

StubAppPage::StubAppPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    // This stretch and the equal one after the last label share the spare height, which keeps the
    // labels in the vertical middle.
    layout->addStretch();

    auto* title = new QLabel(QStringLiteral("Vrex"), this);
    QFont font = title->font();
    font.setPointSize(kTitlePointSize);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* note = new QLabel(QStringLiteral("Test app"), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);

    lastCommand_ = new QLabel(this);
    lastCommand_->setObjectName(QStringLiteral("lastMenuCommand"));
    lastCommand_->setAlignment(Qt::AlignCenter);
    layout->addWidget(lastCommand_);
    layout->addStretch();
}

void StubAppPage::showMenuCommand(const QString& id)
{
    lastCommand_->setText(QStringLiteral("Menu: %1").arg(id));
}

}  // namespace vrex::testing
