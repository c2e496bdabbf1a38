#include "core/routes/widgets/CoAuthorsEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/CoAuthorCandidates.h"
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/CoAuthorPicker.h"
#include "core/social/people/PersonPicker.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/controls/InfoDot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

// ---- the add chip ----

AddAuthorChip::AddAuthorChip(QString label, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(coAuthorsEditorMetrics::addHeight / 2.0);
    setAccessibleName(label_);
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    setFixedSize(sizeHint());
    watchTheme(this, [this](const AppTheme&) {
        setFixedSize(sizeHint());
        update();
    });
}

QSize AddAuthorChip::sizeHint() const
{
    namespace m = coAuthorsEditorMetrics;
    const QFontMetricsF metrics(themeOf(this)->chip.label.font());
    const double width = m::addLeftPadding + m::addIconSize + m::addIconGap + metrics.horizontalAdvance(label_) + m::addRightPadding;
    return QSize(int(std::ceil(width)), m::addHeight);
}

void AddAuthorChip::paintEvent(QPaintEvent*)
{
    namespace m = coAuthorsEditorMetrics;
    const AppTheme& theme = *themeOf(this);
    const ChipStyle& chip = theme.chip;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(chip.side, 1));
    painter.setBrush(isPressed() || isHovered() ? chip.selectedBackground : chip.background);
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QRectF icon(m::addLeftPadding, (height() - m::addIconSize) / 2.0, m::addIconSize, m::addIconSize);
    paintGlyph(painter, icon, Glyph::personAdd, theme.colors.accent);
    painter.setFont(chip.label.font());
    painter.setPen(chip.label.color);
    const double left = m::addLeftPadding + m::addIconSize + m::addIconGap;
    painter.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// ---- the row ----

namespace {

// The scrolling part of the row: as wide as its chips where the row has room, narrower (scrolling
// sideways) where it has not, so the add chip after it always shows whole.
class CoAuthorChipsScroll final : public PlainScrollArea {
public:
    explicit CoAuthorChipsScroll(QWidget* parent) : PlainScrollArea(parent)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The scroll area watches its content's events (setWidget), the chips' layout requests too.
    void setChips(QWidget* chips) { setWidget(chips); }

    QSize sizeHint() const override
    {
        return {widget() ? widget()->sizeHint().width() : 0, authorChipMetrics::height};
    }
    QSize minimumSizeHint() const override { return {0, authorChipMetrics::height}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A chip came, went or changed its width: the row places the add chip anew.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return PlainScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

// ---- the section ----

CoAuthorsEditor::CoAuthorsEditor(CoAuthorsEditorOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("coAuthorsEditor"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A form section: as high as its title and chips, never stretched.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(coAuthorsEditorMetrics::titleGap);
    // The row: the author chips, scrolling sideways when they are wider than the section, then the
    // add chip, which stays in view.
    line_ = new QWidget(this);
    line_->setFixedHeight(authorChipMetrics::height);
    auto* line = new QHBoxLayout(line_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(coAuthorsEditorMetrics::chipGap);
    auto* scroll = new CoAuthorChipsScroll(line_);
    scroll->setObjectName(QStringLiteral("coAuthorsRow"));
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(coAuthorsEditorMetrics::chipGap);
    // As wide as the chips need at least, so a row wider than the section scrolls.
    rowLayout_->setSizeConstraint(QLayout::SetMinimumSize);
    rowLayout_->addStretch(1);
    scroll->setChips(row_);
    scroll->setFixedHeight(authorChipMetrics::height);
    line->addWidget(scroll);
    line->addStretch(1);
    column->addWidget(line_);
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        setTexts();
        rebuild();
    });
}

CoAuthorsEditor::~CoAuthorsEditor()
{
    *alive_ = false;
}

void CoAuthorsEditor::setTexts()
{
    const auto l = l10nOf(this);
    const QString title = options_.title.value_or(l->coAuthorsTitle());
    const QString info = options_.info.value_or(l->coAuthorsInfo(options_.maxCount));
    // The title has no setters: a new language gets a new one in the same place.
    auto* next = new InfoTitle(title, info, this);
    next->setObjectName(QStringLiteral("coAuthorsTitle"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (title_) {
        delete column->replaceWidget(title_, next);
        delete title_;
    } else {
        column->insertWidget(0, next);
    }
    title_ = next;
}

void CoAuthorsEditor::setLists(QString creatorId, QString creatorName, QStringList coAuthorIds, QStringList coAuthorNames)
{
    options_.creatorId = std::move(creatorId);
    options_.creatorName = std::move(creatorName);
    options_.coAuthorIds = std::move(coAuthorIds);
    options_.coAuthorNames = std::move(coAuthorNames);
    rebuild();
}

void CoAuthorsEditor::rebuild()
{
    for (AuthorChip* chip : chips_) delete chip;
    chips_.clear();
    delete add_;
    add_ = nullptr;
    const std::vector<AuthorRef> authors =
        authorsFrom(options_.coAuthorIds, options_.coAuthorNames, options_.creatorId, options_.creatorName);
    // Without the creator's chip the first entry is still taken to be the creator, and skipped.
    for (size_t position = options_.showCreator ? 0 : 1; position < authors.size(); ++position) {
        const bool creator = position == 0;
        std::function<void()> onRemove;
        if (!creator && removable()) onRemove = [this, position] { removeAt(static_cast<int>(position)); };
        auto* chip = new AuthorChip(authors[position], creator, std::move(onRemove), row_);
        rowLayout_->insertWidget(rowLayout_->count() - 1, chip);
        chips_.push_back(chip);
    }
    if (options_.editable && options_.coAuthorIds.size() < options_.maxCount) {
        const QString label = options_.addLabel.value_or(l10nOf(this)->coAuthorsAdd());
        add_ = new AddAuthorChip(label, [this] { runUnawaited(add()); }, line_);
        auto* line = static_cast<QHBoxLayout*>(line_->layout());
        line->insertWidget(1, add_, 0, Qt::AlignVCenter);
    }
}

void CoAuthorsEditor::removeAt(int authorPosition)
{
    const CoAuthorLists rest = withoutCoAuthorAt({options_.coAuthorIds, options_.coAuthorNames}, authorPosition);
    if (options_.onChanged) options_.onChanged(rest.ids, rest.names);
}

QCoro::Task<> CoAuthorsEditor::add()
{
    const QSet<QString> excluded = coAuthorExclusions(options_.creatorId, options_.coAuthorIds);
    const std::shared_ptr<bool> alive = alive_;
    std::optional<AuthorRef> chosen;
    if (options_.usePersonPicker) chosen = co_await showPersonPicker(this, excluded);
    else chosen = co_await showCoAuthorPicker(this, options_.creatorId, excluded);
    if (!*alive || !chosen) co_return;
    const CoAuthorLists more = withCoAuthor({options_.coAuthorIds, options_.coAuthorNames}, *chosen);
    if (options_.onChanged) options_.onChanged(more.ids, more.names);
}

}  // namespace vrex
