/*
 * Two full-page views for a profile that has no content to show: one centres a loader, the other
 * puts a given message widget under an app bar. Both paint their own background from the current
 * theme at paint time, so the theme watcher only has to ask for a repaint.
 */
#include "features/social/presentation/profile/ProfilePages.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex::userProfile {

ProfileLoaderPage::ProfileLoaderPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("profileLoaderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, this), 0, Qt::AlignCenter);
    layout->addStretch(1);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ProfileLoaderPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

ProfileMessagePage::ProfileMessagePage(QWidget* message, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("profileMessagePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FrostedAppBar(FrostedAppBar::Options{}, this));
    layout->addStretch(1);
    // The page takes ownership here: the message is deleted with the page, so the caller must pass
    // a non-null widget and not delete it itself.
    message->setParent(this);
    layout->addWidget(message, 0, Qt::AlignCenter);
    layout->addStretch(1);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ProfileMessagePage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex::userProfile
