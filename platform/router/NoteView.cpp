/*
 * Draws the messenger's current note as a rounded bar and fades it. Each messenger change reaches
 * sync(), which compares ids and either rebuilds the content, places it and fades in, or fades out
 * when no note is left. The animation's value drives applyOpacity(), and the end of a fade-out
 * hides the widget. Buttons report to the messenger with the id they were built for, so the
 * messenger changes first and the view follows.
 */
#include "platform/router/NoteView.h"

#include "platform/router/ModalStyle.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace vrex::router {

namespace {

constexpr std::chrono::milliseconds noteFade{250};

}  // namespace

NoteView::NoteView(std::shared_ptr<NoteMessenger> notes, QWidget* parent)
    : QWidget(parent), notes_(std::move(notes)), animation_(noteFade)
{
    setObjectName(QStringLiteral("NoteView"));
    new QHBoxLayout(this);
    hide();
    animationListener_ = animation_.addListener([this] { applyOpacity(); });
    statusListener_ = animation_.addStatusListener([this] {
        // The id check keeps the view visible if this status arrives while a note is shown.
        if (animation_.status() == motion::AnimationController::Status::Dismissed && shownId_ == 0) hide();
        applyOpacity();
    });
    listener_ = notes_->addListener([this] { sync(); });
    // Picks up a note that was already showing before this view listened.
    sync();
}

NoteView::~NoteView() = default;

void NoteView::sync()
{
    const quint64 id = notes_->currentId();
    if (id == shownId_) return;
    // Set before build(), whose buttons capture it.
    shownId_ = id;
    if (const Note* note = notes_->current()) {
        build(*note);
        show();
        raise();
        place();
        // A note that directly follows another, say id 4 after 3, also starts from zero; the old
        // one gets no fade-out.
        animation_.setValue(0);
        animation_.forward();
    } else {
        // The old content stays during the fade; a click on it carries an id that is no longer
        // current, and the messenger ignores it.
        animation_.reverse();
    }
}

void NoteView::build(const Note& note)
{
    const ModalStyle& style = modalStyle();
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // A click on an old button can lead here through pressAction(), close() and sync(), so
            // the button must outlive its own signal.
            w->deleteLater();
        }
        delete item;
    }
    layout->setContentsMargins(style.notePaddingH, style.notePaddingV, style.notePaddingH, style.notePaddingV);
    layout->setSpacing(style.noteGap);
    background_ = note.background;

    if (note.content) {
        content_ = note.content();
    } else {
        auto* label = new QLabel(note.message);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setWeight(static_cast<QFont::Weight>(style.noteFontWeight));
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, style.noteText);
        label->setPalette(palette);
        content_ = label;
    }
    layout->addWidget(content_, 1);

    action_ = nullptr;
    if (note.action) {
        auto* button = new QPushButton(note.action->label);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, style.noteAction);
        button->setPalette(palette);
        const quint64 id = shownId_;
        connect(button, &QPushButton::clicked, this, [this, id] { notes_->pressAction(id); });
        layout->addWidget(button);
        action_ = button;
    }
    close_ = nullptr;
    if (note.showCloseIcon) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setText(QStringLiteral("✕"));
        button->setToolTip(tr("Close"));
        const quint64 id = shownId_;
        connect(button, &QToolButton::clicked, this, [this, id] { notes_->dismiss(id); });
        layout->addWidget(button);
        close_ = button;
    }
    // Parts added while the view still shows (the last note fading out) would appear only a turn
    // later, after place() has measured the note without them: a bar with nothing in it.
    for (QWidget* part : {content_.data(), static_cast<QWidget*>(action_.data()), static_cast<QWidget*>(close_.data())}) {
        if (part) part->show();
    }
}

// Sits above the larger of margin and clearance: in a parent 600 high, with margin 16, clearance
// 40 and a note 50 high, the top is 600 - 40 - 50 = 510. The view does not follow its parent's
// resizes, so place() has to be called after one.
void NoteView::place()
{
    QWidget* area = parentWidget();
    if (!area) return;
    const ModalStyle& style = modalStyle();
    const int width = std::max(0, area->width() - style.noteMarginLeft - style.noteMarginRight);
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    const int bottom = std::max(style.noteMarginBottom, clearance_);
    setGeometry(style.noteMarginLeft, area->height() - bottom - height, width, height);
}

void NoteView::setBottomClearance(int clearance)
{
    clearance = std::max(clearance, 0);
    if (clearance == clearance_) return;
    clearance_ = clearance;
    place();
}

void NoteView::applyOpacity()
{
    const double opacity = animation_.value();
    if (opacity >= 1.0) {
        // Removing the effect deletes it, which clears the QPointer, so the next fade creates a
        // new one.
        if (effect_) setGraphicsEffect(nullptr);
        return;
    }
    if (!effect_) {
        effect_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect_);
    }
    effect_->setOpacity(opacity);
}

void NoteView::paintEvent(QPaintEvent*)
{
    const ModalStyle& style = modalStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel border inside the widget instead of cutting it at the
    // edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.noteRadius, style.noteRadius);
    painter.fillPath(path, background_.value_or(style.noteBackground));
    painter.setPen(QPen(style.noteBorder, 1));
    painter.drawPath(path);
}

}  // namespace vrex::router
