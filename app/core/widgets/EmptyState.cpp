/*
 * Builds a column that stays in the middle of whatever height it gets: an icon on a painted disc,
 * a message and, when it can do something, a button. The texts, the action and the padding are
 * taken once in the constructor, and the child widgets do the rest. Colours given as functions of
 * the theme are left to the children to resolve, while the disc is painted here in a fixed brand
 * colour.
 */
#include "core/widgets/EmptyState.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace emptyStateMetrics {
constexpr int circleSize = 88;
constexpr int iconSize = 42;
constexpr int messageGap = 16;
constexpr int buttonGap = 14;
constexpr int messageMaxWidth = 420;
}  // namespace emptyStateMetrics

class IconCircle : public QWidget {
public:
    IconCircle(QIcon icon, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(emptyStateMetrics::circleSize, emptyStateMetrics::circleSize);
        setAttribute(Qt::WA_TranslucentBackground);
        auto* view = new IconView(std::move(icon), emptyStateMetrics::iconSize,
                                  [](const AppTheme& t) { return withOpacity(t.colors.accent, 0.70); }, this);
        // The icon is placed by hand, without a layout, as both sizes are constants: (88 - 42) / 2
        // leaves 23 on each side.
        const int inset = (emptyStateMetrics::circleSize - emptyStateMetrics::iconSize) / 2;
        view->move(inset, inset);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, 0.08));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

VrexEmptyState::VrexEmptyState(QIcon icon, QString message, std::optional<QString> actionLabel,
                               std::function<void()> action, QMargins padding, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // vertically centred.
    column->addStretch(1);
    column->addWidget(new IconCircle(std::move(icon), this), 0, Qt::AlignHCenter);
    column->addSpacing(emptyStateMetrics::messageGap);
    auto* text = new StyledText(std::move(message), [](const AppTheme& t) {
        return TextStyle{.size = 14, .weight = 400, .lineHeight = 1.45, .color = t.colors.textSecondary};
    }, this);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaxTextWidth(emptyStateMetrics::messageMaxWidth);
    column->addWidget(text);
    // A label without an action, or the reverse, gives no button and no gap either, and button_
    // stays null.
    if (actionLabel && action) {
        column->addSpacing(emptyStateMetrics::buttonGap);
        button_ = new ActionButton(*actionLabel, std::move(action), [](const AppTheme& t) { return t.tonalButton; },
                                   this);
        column->addWidget(button_, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

}  // namespace vrex
