/*
 * Builds the bottom sheet that sets the V levels beside their Font labels. The sheet makes one
 * block per category, the block one row per level, and the row two pills; texts and colours are
 * filled in by language and theme watchers, so a change of either updates an open sheet. The
 * content lies in body_, which the sheet sizes by hand in resizeEvent, while its size methods
 * report the content's height cut to a share of the window. The glossary button pushes a route
 * through the router found from the sheet.
 */
#include "core/widgets/grade/GradeTableSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex {

namespace gradeBlockMetrics {
inline constexpr double radius = 20;
inline constexpr int stripWidth = 5;
// Together with stripWidth this makes 5 + 91 = 96, the labelCellWidth that the sheet leaves free
// before its column heads. Change them together, or the heads no longer stand over the pills.
inline constexpr int labelWidth = 91;
inline constexpr int labelPadding = 8;
inline constexpr int labelPaddingRight = 2;
inline constexpr int rowPaddingV = 7;
inline constexpr int pillMinWidth = 52;
inline constexpr int pillPaddingH = 10;
inline constexpr int pillPaddingV = 5;
inline constexpr double pillTextSize = 13;
inline constexpr double labelTextSize = 13;
inline constexpr double tintOpacity = 0.12;
}  // namespace gradeBlockMetrics

namespace {

// A grade in a rounded pill: the text centred, at least 52 wide, on a tint or on nothing.
class GradePill : public QWidget {
public:
    GradePill(QString text, TextStyle style, QColor fill, QWidget* parent = nullptr)
        : QWidget(parent), text_(std::move(text)), style_(style), fill_(fill)
    {
        // The text is painted by hand, so the name has to be given to assistive tools separately.
        setAccessibleName(text_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(style_.font());
        // Text 30 wide gives 30 + 2 * 10 = 50, which is raised to the minimum of 52; text 40 wide
        // gives 60. The advance is rounded up so that the last glyph is not cut.
        const int width = std::max(gradeBlockMetrics::pillMinWidth,
                                   int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * gradeBlockMetrics::pillPaddingH);
        return {width, int(std::ceil(metrics.height())) + 2 * gradeBlockMetrics::pillPaddingV};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A transparent fill, as the Font pill has, draws no shape, but the pill keeps its size
        // and so lines up with the tinted ones.
        if (fill_.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill_);
            const double r = height() / 2.0;
            painter.drawRoundedRect(QRectF(rect()), r, r);
        }
        painter.setFont(style_.font());
        painter.setPen(style_.color);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    TextStyle style_;
    QColor fill_;
};

// One level: the V grade and the stored Font label, each centred in its half.
class GradeLevelRow : public QWidget {
public:
    GradeLevelRow(int level, QColor colour, QWidget* parent = nullptr) : QWidget(parent), level_(level), colour_(colour)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, gradeBlockMetrics::rowPaddingV, 0, gradeBlockMetrics::rowPaddingV);
        row->setSpacing(0);
        // The two cells are lasting halves of equal stretch; rebuild replaces just what is inside
        // them.
        v_ = new QWidget;
        font_ = new QWidget;
        row->addWidget(v_, 1);
        row->addWidget(font_, 1);
        watchTheme(this, [this](const AppTheme& theme) { rebuild(theme); });
    }

private:
    // Pills keep the style they were made with, so a change of theme replaces both instead of
    // recolouring them.
    void rebuild(const AppTheme& theme)
    {
        using namespace gradeBlockMetrics;
        const auto fill = [](QWidget* cell, GradePill* pill) {
            // A widget accepts a new layout only once the old one is gone, and deleting a layout
            // leaves its widgets alive, so the old pill is deleted separately. The new pill has no
            // parent yet and is not among the children found here.
            delete cell->layout();
            qDeleteAll(cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            auto* box = new QHBoxLayout(cell);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(pill, 0, Qt::AlignCenter);
        };
        fill(v_, new GradePill(QStringLiteral("V%1").arg(level_),
                               TextStyle{.size = pillTextSize, .weight = 700, .color = colour_},
                               withOpacity(colour_, tintOpacity)));
        fill(font_, new GradePill(GradeUtils::storedLevelLabel(level_),
                                  TextStyle{.size = pillTextSize, .weight = 500, .color = theme.colors.textSecondary},
                                  Qt::transparent));
    }

    int level_;
    QColor colour_;
    QWidget* v_;
    QWidget* font_;
};

// The widget comes as a QPointer, which reads as null if it is already destroyed; the route is
// then not pushed. It is not used again after the router has been found, so the sheet may go away
// while the pushed page is open.
QCoro::Task<> pushGlossaryGrades(QPointer<QWidget> from)
{
    router::Router* router = from ? router::Router::maybeOf(from) : nullptr;
    if (!router) co_return;
    auto pushed = router->push(QStringLiteral("/glossary?category=grades"));
    co_await pushed;
}

// The kit's sheet on the page background, with a border and a closer grip.
BottomSheetStyle gradeTableSheetStyle()
{
    BottomSheetStyle style;
    style.handleGap = gradeTableMetrics::gripGap;
    style.surface = [](const AppTheme& t) { return t.colors.background; };
    style.borderWidth = 1;
    return style;
}

}  // namespace

GradeCategoryBlock::GradeCategoryBlock(const GradeCategory& category, QWidget* parent)
    : QWidget(parent), category_(category)
{
    using namespace gradeBlockMetrics;
    const QColor colour = QColor::fromRgba(category_.color);
    auto* row = new QHBoxLayout(this);
    // The left margin keeps the strip free, which paintEvent draws there; no child widget covers
    // it.
    row->setContentsMargins(stripWidth, 0, 0, 0);
    row->setSpacing(0);
    auto* cell = new QWidget;
    cell->setFixedWidth(labelWidth);
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(labelPadding, 0, labelPaddingRight, 0);
    // Made empty; the language watcher below fills in the text.
    label_ = new StyledText(QString(), TextStyle{.size = labelTextSize, .weight = 700, .color = colour});
    // One line; a long word in some language is made smaller rather than broken.
    label_->setShrinkToFit(true);
    cellLayout->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(cell);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    // Both ends are included: levels 3 to 5 give three rows, as rowCount says.
    for (int level = category_.startLevel; level <= category_.endLevel; ++level) {
        auto* levelRow = new GradeLevelRow(level, colour);
        rows_.push_back(levelRow);
        rows->addWidget(levelRow);
    }
    row->addLayout(rows, 1);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        // The label is looked up by a level, and the first level of the category stands for all of
        // it.
        label_->setText(GradeUtils::categoryLabel(GradeCategoriesOf<l10n::AppLocalizations>(l), category_.startLevel));
    });
    // The card itself is painted from the theme's colours, so it must be repainted when they
    // change.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Paints from back to front: the surface, the strip and row lines clipped to the rounded shape,
// and the border on top.
void GradeCategoryBlock::paintEvent(QPaintEvent*)
{
    using namespace gradeBlockMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, colors.surface);
    painter.save();
    // The clip rounds the strip's outer corners, which would otherwise stick out of the card.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, stripWidth, height()), QColor::fromRgba(category_.color));
    // Thin lines between the rows.
    painter.setPen(QPen(colors.border, 1));
    // Starts at the second row, as the card's border already closes the first one at the top. A
    // row whose top is 30 gets its line at 30.5, the middle of that pixel row, which keeps it
    // sharp.
    for (std::size_t i = 1; i < rows_.size(); ++i) {
        const double y = rows_[i]->geometry().top() + 0.5;
        painter.drawLine(QPointF(stripWidth + labelWidth, y), QPointF(width(), y));
    }
    // Drops the clip before the border is drawn: the pen is centred on the path, and the clip
    // would cut away its outer half.
    painter.restore();
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

// The same style goes to showGradeTableSheet's options. Title, explanation and button stay outside
// the scroll area, so they remain in view while the blocks scroll.
GradeTableSheet::GradeTableSheet(QWidget* parent) : BottomSheetFrame(gradeTableSheetStyle(), parent), body_(new QWidget(this))
{
    using namespace gradeTableMetrics;
    // The column lies on a child of its own, so the sheet itself answers for its height (capped).
    auto* column = new QVBoxLayout(body_);
    // The top margin comes from the sheet's style, so that the column begins below the grip.
    column->setContentsMargins(bottomSheetMetrics::paddingH, sheetStyle().contentTop(), bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(glyphIcon(Glyph::swapHoriz), headerIconSize,
                                   [](const AppTheme& t) { return t.colors.accent; }));
    auto* title = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleLarge.withSize(titleSize).withWeight(800);
    });
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(12);

    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 4);
    list->setSpacing(0);
    auto* info = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = infoSize, .weight = 400, .lineHeight = 1.45, .color = t.colors.textSecondary};
    });
    list->addWidget(info);
    list->addSpacing(16);

    auto* heads = new QHBoxLayout;
    heads->setSpacing(0);
    // Leaves out the strip and label of the blocks below; the two heads then share the remaining
    // width equally, as the two cells of a row do.
    heads->addSpacing(labelCellWidth);
    for (const char* head : {"V-scale", "Font"}) {
        auto* text = new StyledText(QString::fromLatin1(head), [](const AppTheme& t) {
            return TextStyle{.size = columnHeadSize, .weight = 700, .color = t.colors.textSecondary};
        });
        text->setAlignment(Qt::AlignHCenter);
        heads->addWidget(text, 1);
    }
    list->addLayout(heads);
    list->addSpacing(8);
    for (const GradeCategory& category : GradeUtils::categories()) {
        auto* block = new GradeCategoryBlock(category);
        blocks_.push_back(block);
        list->addWidget(block);
        // The gap also follows the last block, so 10 + 4 pixels lie below it at the end of the
        // list.
        list->addSpacing(blockGap);
    }
    // The list: as high as its content wants, so the sheet knows its natural height.
    list_ = new FittedScrollArea;
    // With the stretch of 1 below, the list is the part that takes up spare height and gives way
    // when the sheet is capped.
    list_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    list_->setWidget(content);
    column->addWidget(list_, 1);
    column->addSpacing(8);

    more_ = new VrexSoftButton(QString(), TapGuard::wrap([this] { openGlossary(); }), glyphIcon(Glyph::menuBook),
                               VrexSoftButtonOptions{.colour = brand::blue, .filled = false, .fullWidth = true,
                                                     .minHeight = buttonHeight});
    column->addWidget(more_);

    // title and info are needed by this callback alone, so they are captured and not kept as
    // members.
    watchL10n(this, [this, title, info](const l10n::AppLocalizations& l) {
        title->setText(l.gradeConverter());
        info->setText(l.gradeScalesInfo());
        more_->setLabel(l.gradeTableMore());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GradeTableSheet::openGlossary()
{
    runUnawaited(pushGlossaryGrades(QPointer<QWidget>(this)));
}

// The cap follows the window's present height: 805 gives 724.5, cut to 724.
int GradeTableSheet::maxHeight() const
{
    const QWidget* top = window();
    // While the sheet is itself the top-level widget, a share of its own height would make the cap
    // depend on the size being worked out, so there is no cap.
    if (!top || top == this) return QWIDGETSIZE_MAX;
    return static_cast<int>(top->height() * gradeTableMetrics::maxHeightShare);
}

// Content that wants 900 in a window 800 high gets 720, and the list scrolls through the rest.
int GradeTableSheet::heightForWidth(int width) const
{
    return std::min(body_->heightForWidth(width), maxHeight());
}

QSize GradeTableSheet::sizeHint() const
{
    const QSize natural = body_->sizeHint();
    return {natural.width(), std::min(natural.height(), maxHeight())};
}

// A minimum height of 0 lets the sheet be made lower than its content.
QSize GradeTableSheet::minimumSizeHint() const
{
    return {body_->minimumSizeHint().width(), 0};
}

void GradeTableSheet::resizeEvent(QResizeEvent* event)
{
    BottomSheetFrame::resizeEvent(event);
    // body_ is in no layout, so without this line it would not follow the sheet's size.
    body_->setGeometry(rect());
}

QCoro::Task<> showGradeTableSheet()
{
    router::ModalBuilder builder = [] { return new GradeTableSheet; };
    // Taken from the same style function as the frame's constructor, so the router's options and
    // the frame agree.
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(gradeTableSheetStyle());
    // The result is not used; awaiting it just marks the moment the sheet closes.
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    co_await shown;
}

}  // namespace vrex
