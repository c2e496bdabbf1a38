/*
 * Builds a dark full-window page that shows one paper card, with a title bar above it and a wide
 * back button below. The sheet data goes from openPaperZoom through the page's constructor into
 * the card, and setData replaces it later. Titles and labels start empty and are filled by
 * retranslate on show and on a language change. The arrow and the button both end in back(), which
 * pops the page from the navigator.
 */
#include "features/competitions/presentation/paper/PaperZoomPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/paper/PaperCard.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr int paperZoomBarHeight = 56;
constexpr int paperZoomTitleSize = 20;
constexpr int paperZoomCardPadding = 8;
}  // namespace

PaperZoomPage::PaperZoomPage(paper::PaperSheetData data, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paperZoomPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(paperZoomBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 16, 0);
    barRow->setSpacing(4);
    auto* arrowIcon = new IconView(glyphIcon(Glyph::arrowBack), 24, [](const AppTheme&) { return onPhoto::ink; });
    arrow_ = new HitArea(arrowIcon, [this] { back(); }, QString(), 48, std::nullopt, bar);
    arrow_->setObjectName(QStringLiteral("paper-zoom-arrow"));
    barRow->addWidget(arrow_);
    TextStyle titleStyle;
    titleStyle.size = paperZoomTitleSize;
    titleStyle.weight = 600;
    titleStyle.color = onPhoto::ink;
    title_ = new StyledText(QString(), titleStyle, bar);
    auto* title = title_;
    title->setMaxLines(1);
    // The stretch of 1 gives the title the width left beside the arrow.
    barRow->addWidget(title, 1, Qt::AlignVCenter);
    column->addWidget(bar);

    card_ = new PaperCard(PaperCard::Placement::zoom, this);
    card_->setData(std::move(data));
    auto* cardBox = new QWidget(this);
    auto* cardLayout = new QVBoxLayout(cardBox);
    cardLayout->setContentsMargins(paperZoomCardPadding, paperZoomCardPadding, paperZoomCardPadding, paperZoomCardPadding);
    cardLayout->addWidget(card_);
    // Only this box stretches, so the card gets the height the bar and the back button leave. In a
    // window 800 high, the bar takes 56 and the back box at least 4 + 56 + 12 = 72, which leaves
    // at most 672, or 656 inside the padding.
    column->addWidget(cardBox, 1);

    // Starts from the theme's tonal button and swaps the page's two colours: the ink becomes the
    // fill and the page background becomes the text.
    back_ = new ActionButton(QString(), [this] { back(); }, [](const AppTheme& theme) {
        ButtonStyle style = theme.tonalButton;
        style.background = onPhoto::ink;
        style.foreground = PaperZoomPage::kBackground;
        style.minHeight = PaperZoomPage::kBackMinHeight;
        style.text.size = PaperZoomPage::kBackSize;
        style.text.color = PaperZoomPage::kBackground;
        return style;
    }, this);
    back_->setObjectName(QStringLiteral("paper-zoom-back"));
    back_->setIcon(glyphIcon(Glyph::arrowBack), 20);
    back_->setFullWidth(true);
    auto* backBox = new QWidget(this);
    auto* backRow = new QVBoxLayout(backBox);
    backRow->setContentsMargins(16, 4, 16, 12);
    backRow->addWidget(back_);
    column->addWidget(backBox);
}

void PaperZoomPage::retranslate()
{
    // The catalogue of the page's place is known once it is in the window.
    const auto strings = catalogueOrFallback(this);
    title_->setText(strings->compBeforeHandIn());
    arrow_->setLabel(strings->commonBack());
    back_->setLabel(strings->commonBack());
}

void PaperZoomPage::showEvent(QShowEvent* event)
{
    // Sets the texts before the base class handles the event, since the constructor left them
    // empty.
    retranslate();
    QWidget::showEvent(event);
}

void PaperZoomPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void PaperZoomPage::setData(paper::PaperSheetData data) { card_->setData(std::move(data)); }

void PaperZoomPage::back()
{
    // The root navigator comes first because the page is opened over the full window; the nearest
    // one around this widget is only the fallback.
    router::Navigator* navigator = router::rootNavigator();
    if (!navigator) navigator = router::Navigator::maybeOf(this);
    // With nothing to pop, the call does nothing.
    if (navigator && navigator->canPop()) navigator->pop();
}

void PaperZoomPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBackground);
}

QCoro::Task<> openPaperZoom(QWidget* context, paper::PaperSheetData data)
{
    // The lambda owns the data and copies it into the page, so running the builder again would
    // still find it whole.
    router::ModalBuilder page = [data = std::move(data)]() -> QWidget* { return new PaperZoomPage(data); };
    co_await router::pushFullWindowPage(context, std::move(page));
}

}  // namespace vrex
