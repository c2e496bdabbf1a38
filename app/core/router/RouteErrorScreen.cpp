/*
 * Builds the two full-page widgets shown when navigation has no content to give, each a centred
 * column under a background painted from the theme. Both constructors follow the same path: they
 * lay out the children, create the texts empty, then register a theme watcher and a language
 * watcher. The language watcher is what fills in the wording, so a new text needs a line there as
 * well as in the layout. The buttons act through the router or SafeNavigation, looked up from the
 * page itself when pressed.
 */
#include "core/router/RouteErrorScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/navigation/NavExtensions.h"
#include "core/router/RoutePagesStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The round badge holding the error page's icon: the brand blue at 8 % behind the accent icon.
class IconCircle : public QWidget {
public:
    // The size is fixed and the margins are zero, so the centred icon gets an even ring around it:
    // (88 - 40) / 2 = 24 pixels on each side.
    explicit IconCircle(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(routepages::kIconCircle, routepages::kIconCircle);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(glyphIcon(Glyph::exploreOff), routepages::kIconSize,
                                       [](const AppTheme& theme) { return theme.colors.accent; }, this),
                          0, Qt::AlignCenter);
    }

protected:
    // Without a pen the ellipse is fill alone, with no outline around the tint. The brand blue
    // does not depend on the theme, so the badge needs no theme watcher of its own for its
    // background.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, routepages::kIconCircleOpacity));
        painter.drawEllipse(rect());
    }
};

// Starts from a copy of the theme's filled button, so whatever is not overridden here still
// follows the theme. It is passed to the button as a function rather than as a finished style,
// because it needs a theme to work from.
ButtonStyle homeButtonStyle(const AppTheme& theme)
{
    ButtonStyle style = theme.filledButton;
    style.background = brand::blue;
    style.foreground = brand::white;
    style.radius = routepages::kHomeButtonRadius;
    // The text style carries a colour of its own, so white is set here as well as in the
    // foreground.
    style.text = style.text.withColor(brand::white);
    return style;
}

// Call this from the page's own paintEvent only, since Qt allows painting on a widget just there.
// The theme is looked up at each paint, which is why a plain update() is enough after a theme
// change.
void paintBackground(QWidget* page)
{
    QPainter painter(page);
    painter.fillRect(page->rect(), themeOf(page)->colors.background);
}

}  // namespace

RouteErrorScreen::RouteErrorScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RouteErrorScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(routepages::kSideMargin, 0, routepages::kSideMargin, 0);
    layout->setSpacing(routepages::kSpacing);
    // This stretch and the one at the end share the spare height equally, which keeps the block in
    // the vertical middle.
    layout->addStretch();
    layout->addWidget(new IconCircle(this), 0, Qt::AlignHCenter);
    title_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style = theme.text.titleLarge.withColor(theme.colors.textPrimary);
        style.size = routepages::kTitlePixelSize;
        style.weight = routepages::kTitleWeight;
        return style;
    }, this);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    body_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style = theme.text.bodyMedium.withColor(theme.colors.textSecondary);
        style.size = routepages::kBodyPixelSize;
        style.lineHeight = routepages::kBodyLineHeight;
        return style;
    }, this);
    body_->setAlignment(Qt::AlignCenter);
    layout->addWidget(body_);
    home_ = new ActionButton(
        QString(),
        [this] {
            // The router is looked up at the press, not at construction, when the page may not yet
            // sit below one. Without a router the press does nothing.
            if (router::Router* router = router::Router::maybeOf(this)) router->go(QStringLiteral("/home"));
        },
        homeButtonStyle, this);
    home_->setObjectName(QStringLiteral("goHome"));
    home_->setIcon(glyphIcon(Glyph::home), routepages::kHomeIconSize);
    layout->addWidget(home_, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Repaints the background; the texts and the button take their colours through their own style
    // functions.
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.navErrorTitle());
        body_->setText(l.navErrorBody());
        home_->setLabel(l.navErrorHome());
    });
}

void RouteErrorScreen::paintEvent(QPaintEvent*)
{
    paintBackground(this);
}

NotAvailableScaffold::NotAvailableScaffold(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotAvailableScaffold"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Runs on the page's own position in the widget tree, so the page must still be alive when the
    // button is pressed.
    back_ = new ActionButton(QString(), [this] { SafeNavigation::popOrGo(this); },
                             [](const AppTheme& theme) { return theme.textButton; }, this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setIcon(glyphIcon(Glyph::arrowBack), routepages::kBackIconSize);
    bar->addWidget(back_);
    bar->addStretch();
    layout->addLayout(bar);
    // Pushes the bar to the top; together with the last stretch it centres the icon and message in
    // the height that remains.
    layout->addStretch();
    layout->addWidget(new IconView(glyphIcon(Glyph::searchOff), routepages::kNotAvailableIconSize,
                                   [](const AppTheme& theme) { return theme.colors.textMuted; }, this),
                      0, Qt::AlignHCenter);
    message_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style = theme.text.bodyLarge.withColor(theme.colors.textSecondary);
        style.size = routepages::kNotAvailableTextPixelSize;
        style.weight = routepages::kNotAvailableTextWeight;
        return style;
    }, this);
    message_->setAlignment(Qt::AlignCenter);
    layout->addWidget(message_);
    layout->addStretch();

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        // The button has an icon and an empty label, so its wording goes into the tooltip.
        back_->setToolTip(l.commonBack());
        message_->setText(l.navNotAvailable());
    });
}

void NotAvailableScaffold::paintEvent(QPaintEvent*)
{
    paintBackground(this);
}

}  // namespace vrex
