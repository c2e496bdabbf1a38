/*
 * Shows a route's name as a label that can be tapped, and swaps it for a text field while it is
 * renamed. Both are pages of one stacked layout, switched by showName and showField, and a stored
 * commit callback marks the field as open. Meanwhile the view filters the application's events, so
 * that Enter, a loss of focus and a press elsewhere end in the same commit. Committing does not
 * bring the label back; the owner does that by calling showName.
 */
#include "features/generator/presentation/widgets/EntryNameView.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/save/EntryNameRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QPainter>
#include <QStackedLayout>

namespace vrex {

EntryNameButton::EntryNameButton(StyledText::StyleOf style, QWidget* parent) : GeneratorSaveTapTarget(parent)
{
    setObjectName(QStringLiteral("entryNameButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new StyledText(QString(), std::move(style), this);
    text_->setObjectName(QStringLiteral("entryName"));
    text_->setMaxLines(entryNameViewMetrics::maxLines);
    allowElide(text_);  // a long route name ends in "…" after its two lines
    // Presses on the text pass through to the button, which is the tap target.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text_);
}

void EntryNameButton::setName(const QString& name)
{
    const QString shown = name.isEmpty() ? QStringLiteral("…") : name;
    text_->setText(shown);
    setAccessibleName(shown);
}

void EntryNameButton::setOnRename(std::function<void()> onRename)
{
    // Tests onRename before the next line moves it away, after which its state is unspecified.
    setAccessibleDescription(onRename ? catalogueOrFallback(this)->genTapToRename() : QString());
    setOnTap(std::move(onRename));
}

void EntryNameButton::paintEvent(QPaintEvent*)
{
    if (!keyboardFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colorsOf(this).accent, 2));
    // The 2 pixel pen reaches 1 pixel to each side of its path, so the inset of 1 keeps the ring
    // inside the widget: at a width of 100 the path runs from 1 to 99 and the ink from 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

EntryNameView::EntryNameView(StyledText::StyleOf style, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("entryNameView"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    button_ = new EntryNameButton(std::move(style));
    stack_->addWidget(button_);

    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("entryNameField"));
    field_->setFrame(false);
    field_->setMaxLength(kEntryNameMaxLength);
    box_ = new InputFieldBox(field_);
    auto* boxLayout = new QHBoxLayout(box_);
    boxLayout->setContentsMargins(entryNameViewMetrics::fieldPadding);
    boxLayout->addWidget(field_);
    box_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack_->addWidget(box_);
    // Dense: as high as the name or the field, never stretched by the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    stack_->setCurrentWidget(button_);

    connect(field_, &QLineEdit::returnPressed, this, &EntryNameView::commit);
}

EntryNameView::~EntryNameView() { stopWatchingPresses(); }

void EntryNameView::showName(const QString& name, std::function<void()> onRename)
{
    // Dropped before the page is switched: the field loses the focus then, and with the callback
    // still set that would commit. Text left in the field is discarded.
    onCommit_ = {};
    stopWatchingPresses();
    const bool hadFocus = field_->hasFocus();
    button_->setName(name);
    button_->setOnRename(std::move(onRename));
    stack_->setCurrentWidget(button_);
    // Keeps the keyboard in the same place after a rename, but only when the name can be tapped
    // again.
    if (hadFocus && button_->hasOnTap()) button_->setFocus(Qt::OtherFocusReason);
}

// May be called while the field is open: text and callback are replaced, and the filter is not
// installed twice. The callback must not be empty, since editing() goes by it.
void EntryNameView::showField(const QString& text, std::function<void(const QString&)> onCommit)
{
    onCommit_ = std::move(onCommit);
    field_->setText(text.left(kEntryNameMaxLength));
    stack_->setCurrentWidget(box_);
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
    if (!watchingPresses_) {
        qApp->installEventFilter(this);
        watchingPresses_ = true;
    }
}

bool EntryNameView::editing() const { return static_cast<bool>(onCommit_); }

void EntryNameView::commit()
{
    // Once: Enter is followed by the focus leaving as the field closes.
    const std::function<void(const QString&)> done = std::move(onCommit_);
    onCommit_ = {};
    stopWatchingPresses();
    // Called last, from a local copy, so the owner may call showName or showField inside it
    // without disturbing the state or the running callback.
    if (done) done(field_->text());
}

void EntryNameView::stopWatchingPresses()
{
    if (!watchingPresses_) return;
    qApp->removeEventFilter(this);
    watchingPresses_ = false;
}

// Never consumes an event on its own account, so the press that closes the field still acts where
// it landed, on a button for instance.
bool EntryNameView::eventFilter(QObject* watched, QEvent* event)
{
    // Losing the focus closes it whether or not the text was edited (editingFinished alone would
    // wait for an edit); a context menu of the field does not.
    if (editing() && watched == field_ && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        commit();
        return QWidget::eventFilter(watched, event);
    }
    // A press outside the field closes it, also on parts that take no focus.
    if (editing() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Presses in other windows, such as a popup menu, leave the field open.
        if (widget != field_ && !field_->isAncestorOf(widget) && widget->window() == window()) {
            QPoint global;
            if (event->type() == QEvent::MouseButtonPress) {
                global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            } else {
                const auto& points = static_cast<QTouchEvent*>(event)->points();
                // A touch without points is taken as the top left corner of the widget it was sent
                // to.
                global = points.isEmpty() ? widget->mapToGlobal(QPoint()) : points.first().globalPosition().toPoint();
            }
            // Measured against the box, not the field, so a press on the padding around the text,
            // 10 pixels wide at the sides, does not commit.
            if (!box_->rect().contains(box_->mapFromGlobal(global))) commit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
