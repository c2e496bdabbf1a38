/*
 * Builds a tappable widget of fixed size and presents it to assistive technology as a button. The
 * constructor registers a factory through which Qt obtains the accessible interface; that
 * interface keeps no copy of the label or action but reads them from the widget when asked. The
 * label is held both in label_ and as the accessible name, and the two are set together.
 */
#include "core/widgets/HitArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLayout>

namespace vrex {

namespace {

class HitAreaAccessible final : public QAccessibleWidget {
public:
    explicit HitAreaAccessible(HitArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        // A label given when it was made, else the name set since (one that follows the language).
        if (kind == QAccessible::Name && !area()->label().isEmpty()) return area()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !area()->hasOnTap();
        return s;
    }
    // The icon inside says nothing of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    HitArea* area() const { return static_cast<HitArea*>(widget()); }
};

QAccessibleInterface* hitAreaAccessible(const QString& key, QObject* object)
{
    // Returning null for another class lets Qt go on to its other factories.
    if (key == QLatin1String("vrex::HitArea")) {
        if (auto* area = qobject_cast<HitArea*>(object)) return new HitAreaAccessible(area);
    }
    return nullptr;
}

}  // namespace

HitArea::HitArea(QWidget* child, std::function<void()> onTap, QString label, int size, std::optional<int> width,
                 QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&hitAreaAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A size of 40 with a width of 56 gives 56 by 40; without a width, 40 by 40.
    setFixedSize(width.value_or(size), size);
    setRingRadius(12);
    setChild(child);
    // Must follow setChild: a layout can align only a widget it already holds.
    if (child) layout()->setAlignment(child, Qt::AlignCenter);
    setOnTap(std::move(onTap));
    setAccessibleName(label_);
}

void HitArea::setLabel(QString label)
{
    if (label == label_) return;
    label_ = std::move(label);
    setAccessibleName(label_);  // tells assistive technology of the new name
}

}  // namespace vrex
