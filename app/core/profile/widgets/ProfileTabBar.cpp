/*
 * Draws a row of equal tabs with a bar under the chosen one and reports each change of choice.
 * Taps and arrow keys on a tab both go through ProfileTabBar::setCurrentIndex, which holds the
 * single current index; the tabs compare their own index with it when they paint. Tabs come into
 * being in setLabels, so until then an index cannot be chosen. place divides the width again after
 * new labels, a new margin or a resize. layOutTabbedPage puts such a bar above a stack but does
 * not connect the two.
 */
#include "core/profile/widgets/ProfileTabBar.h"

#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// One tab: its label, accent when chosen; Left and Right move to the neighbours.
class ProfileTab final : public KeyTapDetector {
public:
    ProfileTab(ProfileTabBar* bar, int index) : KeyTapDetector(bar), bar_(bar), index_(index)
    {
        setOnTap([this] { bar_->setCurrentIndex(index_); });
    }
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const auto theme = themeOf(this);
        const bool chosen = bar_->currentIndex() == index_;
        QPainter painter(this);
        const TextStyle style = theme->text.labelLarge.withWeight(profileTabBarMetrics::labelWeight)
                                    .withColor(chosen ? theme->colors.accent : theme->colors.textSecondary);
        const QFont font = style.font();
        painter.setFont(font);
        painter.setPen(style.color);
        // One line: a label wider than its tab is drawn smaller, never wrapped or cut.
        const double room = std::max(1.0, width() - 2 * profileTabBarMetrics::labelInset);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text_);
        const double scale = textWidth > room ? room / textWidth : 1.0;
        painter.save();
        // The origin moves to the centre first, so that scaling shrinks the label around the
        // middle of the tab.
        painter.translate(QRectF(rect()).center());
        painter.scale(scale, scale);
        // Dividing by the scale undoes it for the rectangle, so the text has enough room and is
        // not clipped.
        const double wide = std::max(textWidth, room) / scale;
        painter.drawText(QRectF(-wide / 2, -height() / (2 * scale), wide, height() / scale), Qt::AlignCenter, text_);
        painter.restore();
        painter.end();
        KeyTapDetector::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            const int next = index_ + (event->key() == Qt::Key_Left ? -1 : 1);
            // At either end there is no neighbour, and the key is used up without effect.
            // Otherwise the focus moves with the choice, so that the next arrow key starts from
            // the new tab.
            if (QWidget* neighbour = bar_->tab(next)) {
                bar_->setCurrentIndex(next);
                neighbour->setFocus(Qt::TabFocusReason);
            }
            return;
        }
        KeyTapDetector::keyPressEvent(event);
    }

private:
    ProfileTabBar* bar_;
    int index_;
    QString text_;
};

}  // namespace

ProfileTabBar::ProfileTabBar(std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("profileTabBar"));
    setFixedHeight(profileTabBarMetrics::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) {
        update();
        for (auto* tab : tabs_) tab->update();
    });
}

void ProfileTabBar::setLabels(const QStringList& labels)
{
    labels_ = labels;
    // Tabs are added but never removed, which keeps current_ in range. With fewer labels than
    // tabs, the later ones stay in place with blank text.
    while (tabs_.size() < static_cast<std::size_t>(labels.size())) {
        auto* tab = new ProfileTab(this, static_cast<int>(tabs_.size()));
        tab->setObjectName(QStringLiteral("profileTab%1").arg(tabs_.size()));
        tab->show();
        tabs_.push_back(tab);
    }
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        static_cast<ProfileTab*>(tabs_[i])->setText(i < static_cast<std::size_t>(labels.size()) ? labels[int(i)] : QString());
    place();
}

void ProfileTabBar::setCurrentIndex(int index)
{
    // An index out of range or already chosen is ignored, so the owner is told only of real
    // changes. current_ is stored before the callback, which can therefore read the new choice.
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == current_) return;
    current_ = index;
    update();
    for (auto* tab : tabs_) tab->update();
    if (onChanged_) onChanged_(index);
}

QWidget* ProfileTabBar::tab(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(index)] : nullptr;
}

void ProfileTabBar::setSideMargin(int margin)
{
    if (margin == side_) return;
    side_ = margin;
    place();
    update();
}

void ProfileTabBar::setBarHeight(int height)
{
    if (height == height_) return;
    height_ = height;
    // The tabs take on the new height through resizeEvent, which calls place.
    setFixedHeight(height_);
    updateGeometry();
}

QSize ProfileTabBar::sizeHint() const { return QSize(360, height_); }

void ProfileTabBar::resizeEvent(QResizeEvent*) { place(); }

void ProfileTabBar::place()
{
    if (tabs_.empty()) return;
    const double inner = std::max(0, width() - 2 * side_);
    const double each = inner / static_cast<double>(tabs_.size());
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        // Both edges are cut to whole pixels from the same products, so a tab's right edge is its
        // neighbour's left and no gap opens. An inner width of 101 for two tabs gives edges 0, 50
        // and 101.
        const int left = side_ + static_cast<int>(i * each);
        const int right = side_ + static_cast<int>((i + 1) * each);
        tabs_[i]->setGeometry(left, 0, right - left, height());
    }
}

void ProfileTabBar::paintEvent(QPaintEvent*)
{
    namespace m = profileTabBarMetrics;
    if (tabs_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect chosen = tabs_[static_cast<std::size_t>(current_)]->geometry();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::blue);
    painter.drawRoundedRect(QRectF(chosen.left(), height() - m::indicatorHeight, chosen.width(), m::indicatorHeight),
                            m::indicatorRadius, m::indicatorRadius);
}

QStackedWidget* layOutTabbedPage(QWidget* page, QWidget* bar, std::span<QWidget*> holders)
{
    auto* stack = new QStackedWidget(page);
    // The loop variable is a reference to the pointer, so each new holder is written back into the
    // caller's array, in the same order as the stack's indexes. Earlier values there are
    // overwritten.
    for (QWidget*& holder : holders) {
        holder = new QWidget(stack);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(holder);
    }
    // The page must not have a layout yet, since Qt does not replace an existing one.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(stack, 1);
    return stack;
}

}  // namespace vrex
