/*
 * Follows one person's record by uid and swaps two child widgets that share the same rectangle: a
 * drawn placeholder and the real row. The provider's answers all end in setState, which switches
 * the visible child and tells listeners about a real change. The tile doesn't resize itself; its
 * owner sets the height, using heightFor.
 */
#include "features/walls/presentation/people/ClimberTile.h"

#include "core/account/AccountProviders.h"
#include "core/theme/ThemeScope.h"
#include "features/walls/presentation/people/ClimberRow.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

// The row's shape with nothing in it.
class ClimberPlaceholderRow final : public QWidget {
public:
    explicit ClimberPlaceholderRow(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("climberPlaceholder"));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace r = climberRowMetrics;
        namespace m = climberTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).border);
        const double diameter = 2 * r::avatarRadius;
        const double top = (height() - diameter) / 2;
        painter.drawEllipse(QRectF(r::horizontalPadding, top, diameter, diameter));
        // With the row's metrics this is 16 + 44 + 12 = 72, the same x at which the divider
        // starts.
        const double left = r::horizontalPadding + diameter + r::avatarGap;
        const double lineTop = (height() - m::placeholderLineHeight) / 2.0;
        painter.drawRoundedRect(QRectF(left, lineTop, m::placeholderLineWidth, m::placeholderLineHeight),
                                m::placeholderLineHeight / 2.0, m::placeholderLineHeight / 2.0);
    }
};

}  // namespace

ClimberTile::ClimberTile(QString uid, bool dividerAbove, QWidget* parent)
    : QWidget(parent), uid_(std::move(uid)), dividerAbove_(dividerAbove)
{
    setObjectName(QStringLiteral("climberTile"));
    placeholder_ = new ClimberPlaceholderRow(this);
    row_ = new ClimberRow(this);
    row_->hide();
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Both children exist before the watch starts, because its callbacks use them. The key is
    // uid_, as the uid parameter has already been moved from.
    providers::watch(
        this, userByIdProvider(uid_),
        [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            user.when(
                [this](const std::optional<AppUser>& record) {
                    if (!record) {
                        setState(State::absent);
                        return;
                    }
                    // The row is filled before it is made visible. A later record for the same
                    // person also passes here and refreshes the row without a stateChanged signal.
                    row_->setUser(*record);
                    setState(State::shown);
                },
                [this](std::exception_ptr) { setState(State::absent); }, [this] { setState(State::loading); });
        },
        [this](std::exception_ptr) { setState(State::absent); });
    placeChildren();
}

ClimberTile::~ClimberTile() = default;

int ClimberTile::heightFor(State state, bool dividerAbove)
{
    const int divider = dividerAbove ? climberTileMetrics::dividerWidth : 0;
    // Loading and shown take the same 64, so a record that arrives moves nothing below it. With a
    // divider a tile is 65 high, or 1 when absent.
    return divider + (state == State::absent ? 0 : climberRowMetrics::height);
}

void ClimberTile::setDividerAbove(bool divider)
{
    if (dividerAbove_ == divider) return;
    dividerAbove_ = divider;
    placeChildren();
    update();
}

void ClimberTile::setState(State state)
{
    // Visibility is set before the early return, and state_ before the signal, so a listener that
    // calls state() reads the new value.
    placeholder_->setVisible(state == State::loading);
    row_->setVisible(state == State::shown);
    if (state_ == state) return;
    state_ = state;
    Q_EMIT stateChanged();
}

void ClimberTile::placeChildren()
{
    const int top = dividerAbove_ ? climberTileMetrics::dividerWidth : 0;
    const QRect area(0, top, width(), climberRowMetrics::height);
    placeholder_->setGeometry(area);
    row_->setGeometry(area);
}

void ClimberTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ClimberTile::paintEvent(QPaintEvent*)
{
    if (!dividerAbove_) return;
    namespace m = climberTileMetrics;
    QPainter painter(this);
    // At a width of 360 the line is 360 - 72 - 16 = 272 long; the clamp keeps it from going
    // negative on a tile narrower than 88.
    painter.fillRect(QRect(m::dividerStart, 0, std::max(0, width() - m::dividerStart - m::dividerEnd), m::dividerWidth),
                     colorsOf(this).border);
}

}  // namespace vrex
