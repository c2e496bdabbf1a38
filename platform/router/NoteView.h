#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"
#include "platform/router/NoteMessenger.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include <QAbstractButton>
class QGraphicsOpacityEffect;

namespace vrex::router {

// Shows the messenger's current note floating at the bottom of its parent, fading in and out.
class NoteView : public QWidget {
    Q_OBJECT
public:
    NoteView(std::shared_ptr<NoteMessenger> notes, QWidget* parent);
    ~NoteView() override;

    // The note shown (0 for none).
    quint64 shownId() const { return shownId_; }
    QAbstractButton* actionButton() const { return action_; }
    QAbstractButton* closeButton() const { return close_; }
    QWidget* contentWidget() const { return content_; }
    // Places the note along the bottom of the parent, above the clearance.
    void place();
    // Height kept free along the bottom of the parent (what stands there above the notes, such as
    // the upload pills): the note floats above it, so neither covers the other.
    void setBottomClearance(int clearance);
    int bottomClearance() const { return clearance_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    void build(const Note& note);
    void applyOpacity();

    std::shared_ptr<NoteMessenger> notes_;
    ListenerHandle listener_;
    quint64 shownId_ = 0;
    int clearance_ = 0;
    std::optional<QColor> background_;
    QPointer<QWidget> content_;
    QPointer<QAbstractButton> action_;
    QPointer<QAbstractButton> close_;
    motion::AnimationController animation_;
    ListenerHandle animationListener_;
    ListenerHandle statusListener_;
    QPointer<QGraphicsOpacityEffect> effect_;
};

}  // namespace vrex::router
