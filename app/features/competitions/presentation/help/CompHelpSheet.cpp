/*
 * Builds the guide as one sheet holding one column: recording rules, hold colours, status colours
 * and a close button. CompHelpBody fills the column from top to bottom in its constructor and gets
 * the colour lists as CompHelpRow values, each drawn as a HelpDot beside its text. Colours are
 * looked up through the theme when painting or in style callbacks. showCompHelp hands the sheet to
 * the router, while buildCompHelpContent returns the same sheet without opening it.
 */
#include "features/competitions/presentation/help/CompHelpSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/HoldType.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/help/CompHelpRows.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace compHelpMetrics {
// A share of the height, not pixels: at a height of 800 it allows 680.
inline constexpr double maxHeightShare = 0.85;
inline constexpr int maxWidth = 640;
inline constexpr int dot = 16;
inline constexpr double ring = 2;
inline constexpr int dotGap = 12;
inline constexpr int rowGap = 10;
inline constexpr int paragraphGap = 8;
inline constexpr int sectionGap = 20;
inline constexpr int titleGap = 12;
inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 700;
}  // namespace compHelpMetrics

// Read by the sheet's constructor and by showCompHelp for the route's options, so frame and route
// work with the same limits. Change the limits here, not at one of the two uses.
BottomSheetStyle compHelpSheetStyle()
{
    BottomSheetStyle style;
    style.maxWidth = compHelpMetrics::maxWidth;
    style.maxHeightShare = compHelpMetrics::maxHeightShare;
    return style;
}

// A small circle in a row's fill and ring.
class HelpDot final : public QWidget {
public:
    HelpDot(CompHelpRow row, QWidget* parent) : QWidget(parent), row_(std::move(row))
    {
        setFixedSize(compHelpMetrics::dot, compHelpMetrics::dot);
        setObjectName(QStringLiteral("compHelpDot"));
    }

    const CompHelpRow& row() const { return row_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Looked up at each paint, so the dot keeps no colours that would have to follow a change
        // of theme.
        const AppTheme& theme = *themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on the outline, so half of the ring would fall outside the widget and
        // be cut off. With a ring of 2 the inset is 1 on each side: the 16 px box gets a 14 px
        // ellipse, and its stroke ends exactly at the edge.
        const double inset = compHelpMetrics::ring / 2;
        p.setPen(QPen(row_.ring(theme), compHelpMetrics::ring));
        p.setBrush(row_.fill(theme));
        p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    // A copy, because the list it comes from is a temporary that is gone once the body has added
    // its rows.
    CompHelpRow row_;
};

class CompHelpBody final : public QWidget {
public:
    explicit CompHelpBody(QWidget* parent) : QWidget(parent)
    {
        namespace m = compHelpMetrics;
        setObjectName(QStringLiteral("compHelpContent"));
        const auto l = catalogueOrFallback(this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                                   bottomSheetMetrics::paddingBottom);
        // No automatic spacing: each gap is added by hand, as titles, paragraphs, rows and
        // sections need different ones.
        column->setSpacing(0);
        auto* title = new StyledText(l->welcomeOpenGuide(), [](const AppTheme& t) {
            return TextStyle{.size = compHelpMetrics::titleSize, .weight = compHelpMetrics::titleWeight,
                             .color = t.colors.textPrimary};
        }, this);
        title->setObjectName(QStringLiteral("compHelpTitle"));
        column->addWidget(title);
        column->addSpacing(m::sectionGap);

        section(column, l->compHelpHowTitle());
        const QStringList paragraphs{l->compHelpHowFailed(), l->compHelpHowZone(), l->compHelpHowTop(),
                                     l->compHelpHowBefore()};
        for (int i = 0; i < paragraphs.size(); ++i) {
            // The gap goes before each paragraph but the first, so four paragraphs get three gaps
            // of 8 and the section gap after them stays exactly 20.
            if (i > 0) column->addSpacing(m::paragraphGap);
            column->addWidget(new StyledText(paragraphs[i], [](const AppTheme& t) { return t.text.bodyMedium; }, this));
        }
        column->addSpacing(m::sectionGap);

        section(column, l->welcomeColorsTitle());
        rows(column, compHelpHoldRows(), *l);
        column->addSpacing(m::sectionGap);

        section(column, l->compStatusInfoTitle());
        rows(column, compHelpStatusRows(), *l);
        column->addSpacing(m::sectionGap);

        // The navigator is looked up on the click, not here, because the body is still being built
        // and its sheet is not yet placed anywhere.
        auto* close = new ActionButton(l->commonClose(), [this] { router::Navigator::of(this).pop(); },
                                       [](const AppTheme& t) { return t.textButton; }, this);
        close->setObjectName(QStringLiteral("compHelpClose"));
        column->addWidget(close, 0, Qt::AlignRight);
    }

private:
    // Adds the title and the gap below it; the caller adds the gap that ends the section.
    void section(QVBoxLayout* column, const QString& text)
    {
        column->addWidget(new StyledText(text, [](const AppTheme& t) { return sectionTitleStyle(t); }, this));
        column->addSpacing(compHelpMetrics::titleGap);
    }

    void rows(QVBoxLayout* column, const std::vector<CompHelpRow>& list, const l10n::AppLocalizations& l)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) column->addSpacing(compHelpMetrics::rowGap);
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(compHelpMetrics::dotGap);
            // Aligned to the top, so the dot stays beside the first line when the text is taller.
            // The text's stretch of 1 gives it the width the dot leaves over.
            line->addWidget(new HelpDot(list[i], this), 0, Qt::AlignTop);
            line->addWidget(new StyledText(list[i].text(l), [](const AppTheme& t) { return t.text.bodyMedium; }, this), 1);
            column->addLayout(line);
        }
    }
};

class CompHelpSheet final : public BottomSheetFrame {
public:
    CompHelpSheet() : BottomSheetFrame(compHelpSheetStyle())
    {
        setObjectName(QStringLiteral("compHelpSheet"));
        setBody(new CompHelpBody(this));
    }
};

}  // namespace

QWidget* buildCompHelpContent(QWidget* parent)
{
    auto* sheet = new CompHelpSheet;
    // With a parent, the parent owns the sheet; without one, the caller does. QWidget::setParent
    // leaves the widget hidden, so the caller has to show it.
    if (parent) sheet->setParent(parent);
    return sheet;
}

QCoro::Task<> showCompHelp(QWidget* context)
{
    Q_UNUSED(context);  // the sheet goes on the root navigator, above everything
    // Captures nothing, so the sheet can be built whenever the router asks, whatever has become of
    // the calling widget by then.
    router::ModalBuilder builder = []() -> QWidget* { return new CompHelpSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(compHelpSheetStyle());
    // The task ends with the sheet; the bool result is not used, since the guide asks nothing.
    co_await router::showBottomSheet<bool>(std::move(builder), options);
}

}  // namespace vrex
