/*
 * Builds a collapsible list of checkable rows and describes each row to assistive technology. The
 * caller hands in a title, an optional summary and the items through setContent, which fills the
 * rows and the header text. A tap on a row only runs its item's toggle, so a check changes when
 * the caller passes in new items. Whether the list is open is kept here: a header tap goes through
 * setExpanded, which shows or hides the body, turns the chevron and then tells the registered
 * listener.
 */
#include "core/widgets/photo_look/PhotoLookSection.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Holds no copy of the label or the check: both are read from the row's current item at each
// query, so setItem has nothing to keep in step here.
class PhotoLookSectionRowAccessible final : public QAccessibleWidget {
public:
    explicit PhotoLookSectionRowAccessible(PhotoLookSectionRow* row) : QAccessibleWidget(row, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return row()->item().label;
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        // Starts from the widget's own state so that flags such as focus are kept. A row without a
        // toggle is reported as disabled although the widget itself stays enabled.
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = row()->item().on;
        s.disabled = !row()->item().toggle;
        return s;
    }
    // The row is a leaf: its icon and label widgets are left out, since the label is already the
    // row's name and would otherwise be met a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    PhotoLookSectionRow* row() const { return static_cast<PhotoLookSectionRow*>(widget()); }
};

QAccessibleInterface* photoLookSectionRowAccessible(const QString& key, QObject* object)
{
    // Qt asks with the class name from the meta-object, so the literal has to carry the namespace
    // and follow a rename of the class. Returning null leaves other objects to the remaining
    // factories.
    if (key == QLatin1String("vrex::PhotoLookSectionRow")) {
        if (auto* row = qobject_cast<PhotoLookSectionRow*>(object)) return new PhotoLookSectionRowAccessible(row);
    }
    return nullptr;
}

}  // namespace

PhotoLookSectionRow::PhotoLookSectionRow(QWidget* parent) : KeyTapDetector(parent)
{
    using namespace photoLookSectionMetrics;
    // A local static runs once per process, when the first row is made, so the factory is in place
    // before a row can be shown.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&photoLookSectionRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setRingRadius(8);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, rowPaddingV, 0, rowPaddingV);
    row->setSpacing(iconGap);
    icon_ = new IconView(glyphIcon(Glyph::circle), iconSize, nullptr);
    // Lets a press on the icon go to the widget beneath it, so the circle is part of the row's tap
    // area.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    // The style reads item_ whenever it is asked for, not a copy made here, so the weight follows
    // the latest item.
    label_ = new StyledText(QString(), [this](const AppTheme& t) {
        return TextStyle{.size = rowTextSize, .weight = item_.on ? 700 : 500, .color = t.colors.textPrimary};
    });
    label_->setMaxLines(1);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    setChild(content);
}

void PhotoLookSectionRow::setItem(PhotoLookSectionItem item)
{
    using namespace photoLookSectionMetrics;
    item_ = std::move(item);
    label_->setText(item_.label);
    // The weight depends on item_.on, which can change while the text stays the same, so a repaint
    // is requested in that case too.
    label_->update();
    icon_->setIcon(glyphIcon(item_.on ? Glyph::checkCircle : Glyph::circle));
    // Captured by value, so the colour function does not depend on the row; each setItem installs
    // a new one. An item that is on without a toggle gets the blue at 0.45 opacity, one with a
    // toggle the full blue, and one that is off the muted colour either way.
    const bool on = item_.on;
    const bool fixed = !item_.toggle;
    icon_->setColourOf([on, fixed](const AppTheme& t) {
        if (!on) return t.colors.textMuted;
        return fixed ? withOpacity(brand::blue, fixedOnOpacity) : brand::blue;
    });
    setAccessibleName(item_.label);
    // A row without a toggle does not react (and takes no focus).
    if (item_.toggle) {
        setOnTap([this] {
            // The toggle may replace this row's item: run a copy.
            const auto toggle = item_.toggle;
            if (toggle) toggle();
        });
    } else {
        setOnTap(nullptr);
    }
    // The event names the flag concerned, not its new value. A listener reads that from state(),
    // which is why item_ has to be assigned before this point.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QColor PhotoLookSectionRow::checkColour() const
{
    return icon_->colour();
}

PhotoLookSection::PhotoLookSection(QWidget* parent) : QWidget(parent)
{
    using namespace photoLookSectionMetrics;
    auto* column = new QVBoxLayout(this);
    // Room above the header for its focus ring, taken from the header's own padding.
    column->setContentsMargins(0, ringRoom, 0, bottomSpace);
    column->setSpacing(0);

    auto* headerContent = new QWidget;
    auto* headerRow = new QHBoxLayout(headerContent);
    // The 4 left above the header and the 6 here add up to the 10 of headerPaddingV, which the
    // lower edge has in one piece.
    headerRow->setContentsMargins(0, headerPaddingV - ringRoom, 0, headerPaddingV);
    headerRow->setSpacing(6);
    headerText_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = headerTextSize, .weight = 800, .color = t.colors.textSecondary};
    });
    headerText_->setMaxLines(1);
    headerRow->addWidget(headerText_, 1, Qt::AlignVCenter);
    chevron_ = new IconView(glyphIcon(Glyph::expandMore), chevronSize, [](const AppTheme& t) {
        return t.colors.textMuted;
    });
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(chevron_, 0, Qt::AlignVCenter);
    header_ = new KeyTapDetector(headerContent, [this] { setExpanded(!expanded_); }, nullptr, 8);
    column->addWidget(header_);

    body_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    // Has to match the initial expanded_ of false: setExpanded returns early on an equal value, so
    // it could not hide a body that started out visible.
    body_->setVisible(false);
    column->addWidget(body_);
}

void PhotoLookSection::setContent(QString title, std::optional<QString> summary, std::vector<PhotoLookSectionItem> items)
{
    title_ = std::move(title);
    summary_ = std::move(summary);
    items_ = std::move(items);
    // Only a change in the number of items rebuilds the rows, and then all of them: going from 3
    // items to 2 deletes three rows and makes two. Deleting a row also takes it out of
    // bodyLayout_.
    if (rows_.size() != items_.size()) {
        for (PhotoLookSectionRow* row : rows_) delete row;
        rows_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto* row = new PhotoLookSectionRow;
            rows_.push_back(row);
            bodyLayout_->addWidget(row);
        }
    }
    // Reused rows need this as well, since the labels, checks and toggles may all be new. After
    // the rebuild above, rows_ and items_ have the same length, so one index serves both.
    for (std::size_t i = 0; i < items_.size(); ++i) rows_[i]->setItem(items_[i]);
    refreshHeader();
}

void PhotoLookSection::setExpanded(bool expanded)
{
    // Without a change the listener is not called, so setting the same state again costs no new
    // layout.
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    body_->setVisible(expanded_);
    refreshHeader();
    updateGeometry();
    // Comes last, so a listener that measures the section finds the body, the header and
    // isExpanded() already in the new state.
    if (onExpandedChanged_) onExpandedChanged_();
}

QString PhotoLookSection::headerText() const
{
    QString rest;
    // Tests whether a summary was given, not whether it has text: an empty one still replaces the
    // count. Without a summary, a title "Views" with 2 of 5 items on gives "Views · 2".
    if (summary_) {
        rest = *summary_;
    } else {
        const auto on = std::count_if(items_.begin(), items_.end(), [](const PhotoLookSectionItem& i) { return i.on; });
        rest = QString::number(on);
    }
    return title_ + QStringLiteral(" · ") + rest;
}

void PhotoLookSection::refreshHeader()
{
    headerText_->setText(headerText());
    chevron_->setIcon(glyphIcon(expanded_ ? Glyph::expandLess : Glyph::expandMore));
    header_->setAccessibleName(headerText());
}

}  // namespace vrex
