/*
 * Builds a page with an app bar on top and, centred below it, an icon, a message and a button that
 * opens the store address. The constructor creates the message and the button without text;
 * refreshTexts fills them from the catalogue found for this widget, and event repeats that when
 * the page is placed or shown. Pressing the button and calling openDownloadPage take the same
 * path.
 */
#include "core/widgets/controls/UpdateRequiredScaffold.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexBackground.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Modals.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vrex {

UpdateRequiredScaffold::UpdateRequiredScaffold(QWidget* parent) : QWidget(parent)
{
    namespace m = updateRequiredMetrics;
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    appBar_ = new FrostedAppBar({});
    page->addWidget(appBar_);

    auto* body = new QWidget;
    // Lets the background widget that wraps this body show through.
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(m::sidePadding, 0, m::sidePadding, 0);
    column->setSpacing(0);
    // This stretch and its equal after the button share the spare height, which centres the
    // content.
    column->addStretch(1);
    auto* icon = new IconView(glyphIcon(Glyph::systemUpdate), m::iconSize,
                              [](const AppTheme&) { return withOpacity(brand::blue, m::iconOpacity); });
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(m::iconGap);
    message_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style = theme.text.titleMedium;
        style.lineHeight = 1.4;
        return style;
    });
    message_->setAlignment(Qt::AlignHCenter);
    message_->setMaxTextWidth(m::textMaxWidth);
    column->addWidget(message_);
    column->addSpacing(m::buttonGap);
    button_ = new ActionButton(QString(), [this] { openDownloadPage(); },
                               [](const AppTheme& theme) { return theme.filledButton; });
    button_->setIcon(glyphIcon(Glyph::download), m::buttonIconSize);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    page->addWidget(new VrexBackground(body), 1);
    // Must come after the message and the button exist, since refreshTexts uses both.
    refreshTexts();
}

bool UpdateRequiredScaffold::openDownloadPage()
{
    const auto l = catalogueOrFallback(this);
    // Built over the catalogue, so the local that holds it has to last until the link call
    // returns.
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(*l);
    WindowErrorNotes notes;
    return openWebLink(strings, &notes, AppConfig::storeUrl());
}

void UpdateRequiredScaffold::refreshTexts()
{
    const auto l = catalogueOrFallback(this);
    message_->setText(l->compUpdateRequired());
    button_->setLabel(l->updateApp());
    // Set along with the label, so that a screen reader's name changes with the visible text.
    button_->setAccessibleName(l->updateApp());
}

bool UpdateRequiredScaffold::event(QEvent* event)
{
    // The catalogue of the place is known once the page is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refreshTexts();
    return QWidget::event(event);
}

}  // namespace vrex
