/*
 * Builds and paints the parts of a bottom sheet of choices. The frame stacks a header, a divider
 * and the sheet's rows in one column, and keeps a separate list of the controls Tab visits. A
 * sheet adds its rows first and then calls finish, which hands the keyboard to the first control
 * in that list. The option rows paint themselves from the current theme and take their label from
 * the localization watcher; an answer leaves through close, which pops the navigator with it.
 */
#include "features/walls/presentation/detail/list/RouteSheetParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/detail/list/RouteListLooks.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <any>

namespace vrex {

namespace sheetSize = routeSheetMetrics;

namespace {

// Both sizeHint and paintEvent take the font from here, so the width measured is the width drawn,
// bold or not.
QFont routeSheetOptionFont(bool selected)
{
    QFont font;
    font.setPixelSize(static_cast<int>(sheetSize::labelSize));
    font.setWeight(QFont::Weight(selected ? sheetSize::selectedWeight : sheetSize::idleWeight));
    return font;
}

// The icon of a sheet's header in its lightly accented box.
class RouteSheetHeaderIcon final : public QWidget {
public:
    explicit RouteSheetHeaderIcon(Glyph glyph) : glyph_(glyph)
    {
        setFixedSize(sheetSize::headerBoxSize, sheetSize::headerBoxSize);
        // The colour is looked up at each paint, so a new theme needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor accent = colorsOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, sheetSize::headerBoxOpacity));
        painter.drawRoundedRect(QRectF(rect()), sheetSize::headerBoxRadius, sheetSize::headerBoxRadius);
        // Centres the icon: (36 - 20) / 2 leaves 8 on each side.
        const double inset = (sheetSize::headerBoxSize - sheetSize::headerIconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), glyph_, accent);
    }

private:
    Glyph glyph_;
};

// A thin line across the sheet in the divider colour.
class RouteSheetDivider final : public QWidget {
public:
    RouteSheetDivider()
    {
        setFixedHeight(1);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), themeOf(this)->divider.color);
    }
};

BottomSheetStyle routeListSheetStyle()
{
    BottomSheetStyle style;
    style.handleSize = sheetSize::handleSize;
    return style;
}

}  // namespace

// The selected state is fixed for the row's life, and the label stays empty until a derived
// constructor's watcher sets it.
RouteSheetOption::RouteSheetOption(Glyph glyph, bool selected, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), glyph_(glyph), selected_(selected)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(sheetSize::rowRadius);
    setOnTap(std::move(onTap));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteSheetOption::setLabel(QString label)
{
    // Stored first, because updateGeometry makes the layout ask sizeHint again, and that measures
    // the new label.
    label_ = std::move(label);
    setAccessibleName(label_);
    updateGeometry();
    update();
}

QSize RouteSheetOption::sizeHint() const
{
    // Room for the check mark and its gap is counted even when the row is not selected: 40 + 36 +
    // 28 + 22 = 126 plus the text.
    const double text = QFontMetricsF(routeSheetOptionFont(selected_)).horizontalAdvance(label_);
    return {static_cast<int>(sheetSize::paddingH * 2 + sheetSize::rowIconBox + sheetSize::rowGap * 2 + text +
                             sheetSize::checkSize),
            sheetSize::rowHeight};
}

QSize RouteSheetOption::minimumSizeHint() const
{
    // Leaves the label out (40 + 36 = 76), so a long translation cannot force the sheet wider;
    // paintEvent shortens the text instead.
    return {sheetSize::paddingH * 2 + sheetSize::rowIconBox, sheetSize::rowHeight};
}

void RouteSheetOption::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const AppColors& c = theme->colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        // A pressed row is usually hovered too, so the press is tested first and gives the
        // stronger tint.
        painter.setBrush(withOpacity(c.accent, isPressed() ? 0.08 : 0.04));
        painter.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), sheetSize::rowRadius, sheetSize::rowRadius);
    }
    const double middle = height() / 2.0;
    const QRectF box(sheetSize::paddingH, middle - sheetSize::rowIconBox / 2.0, sheetSize::rowIconBox, sheetSize::rowIconBox);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? withOpacity(brand::blue, sheetSize::selectedBoxOpacity)
                               : withOpacity(c.background, sheetSize::idleBoxOpacity));
    painter.drawRoundedRect(box, sheetSize::rowIconRadius, sheetSize::rowIconRadius);
    const double inset = (sheetSize::rowIconBox - sheetSize::rowIconSize) / 2.0;
    paintGlyph(painter, box.adjusted(inset, inset, -inset, -inset), glyph_, selected_ ? c.accent : c.textSecondary);

    // The right edge of a QRectF is x plus width, so this is 20 + 36 + 14 = 70.
    const double textLeft = box.right() + sheetSize::rowGap;
    const double right = width() - sheetSize::paddingH;
    // Only a selected row gives up space for the check mark: at a width of 360 the text ends at
    // 340 - 22 - 14 = 304, otherwise at 340.
    const double textRight = selected_ ? right - sheetSize::checkSize - sheetSize::rowGap : right;
    const QFont font = routeSheetOptionFont(selected_);
    painter.setFont(font);
    painter.setPen(selected_ ? c.accent : c.textPrimary);
    // At the minimum width of 76 the text would end left of where it starts; the clamp makes the
    // box empty rather than negative.
    const QRectF textBox(textLeft, 0, std::max(0.0, textRight - textLeft), height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(label_, Qt::ElideRight, textBox.width()));
    if (selected_) {
        paintGlyph(painter, QRectF(right - sheetSize::checkSize, middle - sheetSize::checkSize / 2.0, sheetSize::checkSize,
                                   sheetSize::checkSize),
                   Glyph::checkCircle, c.accent);
    }
}

RouteSortOption::RouteSortOption(RouteListSort mode, bool selected, std::function<void()> onTap, QWidget* parent)
    : RouteSheetOption(routeListSortGlyph(mode), selected, std::move(onTap), parent), mode_(mode)
{
    setObjectName(QStringLiteral("routeSortOption"));
    // The mode is kept in the row so that the label can be looked up again when the language
    // changes.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setLabel(routeListSortLabel(l, mode_)); });
}

RouteFilterOption::RouteFilterOption(RouteListFilter mode, bool selected, std::function<void()> onTap, QWidget* parent)
    : RouteSheetOption(routeListFilterGlyph(mode), selected, std::move(onTap), parent), mode_(mode)
{
    setObjectName(QStringLiteral("routeFilterOption"));
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setLabel(routeListFilterLabel(l, mode_)); });
}

RouteListSheet::RouteListSheet(Glyph glyph, QWidget* parent) : BottomSheetFrame(routeListSheetStyle(), parent)
{
    auto* body = new QWidget;
    // Kept as a member because rows are added to this layout after the constructor has handed the
    // body to the frame.
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, sheetSize::bottomSpace);
    column_->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(sheetSize::paddingH, 0, sheetSize::paddingH, sheetSize::headerBottom);
    header->setSpacing(sheetSize::headerGap);
    header->addWidget(new RouteSheetHeaderIcon(glyph));
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(sheetSize::titleSize).withWeight(sheetSize::titleWeight);
    });
    title_->setObjectName(QStringLiteral("sheetTitle"));
    // The stretch of 1 gives the title all the width the icon leaves.
    header->addWidget(title_, 1, Qt::AlignVCenter);
    column_->addLayout(header);
    addDivider();
    column_->addSpacing(sheetSize::listTop);
    setBody(body);
}

void RouteListSheet::setTitle(const QString& title)
{
    title_->setText(title);
    setAccessibleName(title);
}

void RouteListSheet::addRow(QWidget* row)
{
    column_->addWidget(row);
    // The policy is read once, here, so a row must have it set before it is added. Dividers and
    // plain containers take no focus and stay out; a container's inner control joins through
    // addFocusable. The order of these calls is the Tab order.
    if (row->focusPolicy() != Qt::NoFocus) focusOrder_.push_back(row);
}

void RouteListSheet::addDivider()
{
    column_->addWidget(new RouteSheetDivider);
}

void RouteListSheet::finish()
{
    // The keyboard starts on the first choice.
    if (!focusOrder_.empty()) setFocusProxy(focusOrder_.front());
}

void RouteListSheet::close(std::any value)
{
    // Without a navigator above the sheet nothing happens and the value is dropped.
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(std::move(value));
}

bool RouteListSheet::focusNextPrevChild(bool next)
{
    // A modal sheet: Tab goes round its own controls, never to the page behind it.
    if (focusOrder_.empty()) return BottomSheetFrame::focusNextPrevChild(next);
    const auto current = std::find(focusOrder_.begin(), focusOrder_.end(), focusWidget());
    const auto count = static_cast<std::ptrdiff_t>(focusOrder_.size());
    // When the focus is on none of the listed controls, -1 makes a forward step land on the first,
    // and 0 makes a backward step wrap to the last.
    std::ptrdiff_t index = current == focusOrder_.end() ? (next ? -1 : 0) : current - focusOrder_.begin();
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: with 5 controls, back from 0 gives -1, then 4.
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    focusOrder_[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace vrex
