#include "features/home/presentation/polls/PollOptionRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace optionRowSize = pollOptionRowMetrics;

namespace {

// Announced as one radio button or check box named by the answer, checked while chosen.
class PollOptionRowAccessible final : public QAccessibleWidget {
public:
    explicit PollOptionRowAccessible(PollOptionRow* row)
        : QAccessibleWidget(row, row->radio() ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return row()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = row()->chosen();
        s.disabled = row()->locked();
        s.focusable = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    PollOptionRow* row() const { return static_cast<PollOptionRow*>(widget()); }
};

QAccessibleInterface* pollOptionRowAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::PollOptionRow")) {
        if (auto* row = qobject_cast<PollOptionRow*>(object)) return new PollOptionRowAccessible(row);
    }
    return nullptr;
}

}  // namespace

PollOptionRow::PollOptionRow(QString label, bool radio, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), radio_(radio), action_(std::move(onTap))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&pollOptionRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(optionRowSize::minHeight);
    setRingRadius(optionRowSize::ringRadius);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(optionRowSize::paddingH + optionRowSize::markSize + optionRowSize::gap,
                            optionRowSize::paddingV, optionRowSize::paddingH, optionRowSize::paddingV);
    text_ = new StyledText(label_, [this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(chosen_ ? 600 : 400)
            .withColor(chosen_ ? t.colors.accent : t.colors.textPrimary);
    });
    row->addWidget(text_, 1, Qt::AlignVCenter);
    setChild(content);

    setOnTap([this] {
        if (locked_ || !action_) return;
        const auto action = action_;
        action();
    });
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PollOptionRow::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    text_->setText(label);
    setAccessibleName(label);
}

void PollOptionRow::setChosen(bool chosen)
{
    if (chosen == chosen_) return;
    chosen_ = chosen;
    text_->setStyleOf([this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(chosen_ ? 600 : 400)
            .withColor(chosen_ ? t.colors.accent : t.colors.textPrimary);
    });
    QAccessible::State state;
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

void PollOptionRow::setLocked(bool locked)
{
    if (locked == locked_) return;
    locked_ = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

QRectF PollOptionRow::markRect() const
{
    const double size = optionRowSize::markSize;
    return QRectF(optionRowSize::paddingH, (height() - size) / 2.0, size, size);
}

void PollOptionRow::paintEvent(QPaintEvent*)
{
    const AppTheme& t = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = t.colors.accent;
    p.setPen(QPen(chosen_ ? withOpacity(accent, optionRowSize::chosenBorder) : t.colors.border, 1));
    p.setBrush(chosen_ ? withOpacity(accent, optionRowSize::chosenFill) : t.colors.background);
    p.drawRoundedRect(box, optionRowSize::radius, optionRowSize::radius);
    if (!locked_ && !chosen_ && (isHovered() || isPressed())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accent, optionRowSize::hoveredInk));
        p.drawRoundedRect(box, optionRowSize::radius, optionRowSize::radius);
    }

    const QColor markColour = chosen_ ? accent : t.colors.textMuted;
    const double inset = optionRowSize::markStroke / 2.0;
    const QRectF mark = markRect().adjusted(inset, inset, -inset, -inset);
    if (radio_) {
        p.setPen(QPen(markColour, optionRowSize::markStroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark);
        if (chosen_) {
            p.setPen(Qt::NoPen);
            p.setBrush(markColour);
            const double dot = mark.width() * optionRowSize::dotShare;
            p.drawEllipse(QRectF(mark.center().x() - dot / 2, mark.center().y() - dot / 2, dot, dot));
        }
    } else if (chosen_) {
        p.setPen(Qt::NoPen);
        p.setBrush(markColour);
        p.drawRoundedRect(mark.adjusted(-inset, -inset, inset, inset), optionRowSize::boxRadius, optionRowSize::boxRadius);
        paintGlyph(p, mark.adjusted(1, 1, -1, -1), Glyph::check, t.colors.surface);
    } else {
        p.setPen(QPen(markColour, optionRowSize::markStroke));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(mark, optionRowSize::boxRadius - inset, optionRowSize::boxRadius - inset);
    }
}

}  // namespace vrex
