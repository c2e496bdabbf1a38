#include "core/routes/widgets/AuthorChipsRow.h"

#include "core/routes/widgets/AuthorChip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vrex {

namespace {

// The row's strip: no scroll bar of its own; the wheel moves it sideways while it can move that
// way, else the page scrolls.
class AuthorChipsStrip final : public QScrollArea {
public:
    explicit AuthorChipsStrip(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("authorChipsStrip"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        QScrollBar* bar = horizontalScrollBar();
        const QPoint delta = event->angleDelta();
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        const bool canMove = step < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
        if (step == 0 || !canMove) {
            event->ignore();
            return;
        }
        const QPoint pixels = event->pixelDelta();
        const int pixelStep = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
        const int move = pixelStep != 0 ? pixelStep : step * bar->singleStep() * QApplication::wheelScrollLines() / 120;
        bar->setValue(bar->value() - move);
        event->accept();
    }
};

}  // namespace

AuthorChipsRow::AuthorChipsRow(std::vector<AuthorRef> authors, QWidget* parent)
    : QWidget(parent), authors_(std::move(authors))
{
    setObjectName(QStringLiteral("authorChipsRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scroll_ = new AuthorChipsStrip(this);
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(authorChipsRowMetrics::chipGap);
    // As wide as the chips need at least, so a row wider than its place scrolls.
    rowLayout_->setSizeConstraint(QLayout::SetMinimumSize);
    rowLayout_->addStretch(1);
    scroll_->setWidget(row_);
    // The scroll area fills what it is given; the page shows through instead.
    row_->setAutoFillBackground(false);
    column->addWidget(scroll_);
    // A chip grows when its profile arrives: the row's own size follows.
    row_->installEventFilter(this);
    rebuild();
}

bool AuthorChipsRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == row_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void AuthorChipsRow::setAuthors(std::vector<AuthorRef> authors)
{
    if (authors == authors_) return;
    authors_ = std::move(authors);
    rebuild();
}

void AuthorChipsRow::rebuild()
{
    for (AuthorChip* chip : chips_) delete chip;
    chips_.clear();
    for (size_t position = 0; position < authors_.size(); ++position) {
        auto* chip = new AuthorChip(authors_[position], position == 0, nullptr, row_);
        rowLayout_->insertWidget(rowLayout_->count() - 1, chip);
        chips_.push_back(chip);
    }
    const int height = chips_.empty() ? 0 : authorChipMetrics::height;
    scroll_->setFixedHeight(height);
    setFixedHeight(height);
    updateGeometry();
}

QSize AuthorChipsRow::sizeHint() const
{
    if (chips_.empty()) return {0, 0};
    return {row_->sizeHint().width(), authorChipMetrics::height};
}

QSize AuthorChipsRow::minimumSizeHint() const
{
    // Narrower than its chips, it scrolls.
    return {0, chips_.empty() ? 0 : authorChipMetrics::height};
}

}  // namespace vrex
