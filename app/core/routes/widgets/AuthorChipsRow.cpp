#include "core/routes/widgets/AuthorChipsRow.h"

#include "core/routes/widgets/AuthorChip.h"
#include "core/widgets/SidewaysStrip.h"

#include <QEvent>
#include <QHBoxLayout>


namespace vrex {

AuthorChipsRow::AuthorChipsRow(std::vector<AuthorRef> authors, QWidget* parent)
    : QWidget(parent), authors_(std::move(authors))
{
    setObjectName(QStringLiteral("authorChipsRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The row's strip, its chips as wide as their names.
    scroll_ = new SidewaysStrip(this);
    scroll_->setObjectName(QStringLiteral("authorChipsStrip"));
    scroll_->setWidgetResizable(true);
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(authorChipsRowMetrics::chipGap);
    // As wide as the chips need at least, so a row wider than its place scrolls.
    rowLayout_->setSizeConstraint(QLayout::SetMinimumSize);
    rowLayout_->addStretch(1);
    scroll_->setWidget(row_);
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
