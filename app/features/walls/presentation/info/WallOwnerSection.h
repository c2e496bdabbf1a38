#pragma once

// The creator's tools on the wall information page: publishing a hidden wall, deleting the wall
// while its author still may (a hidden wall at any time, a published one for 72 hours after its
// creation, the time left counted on the app's clock), and afterwards asking the administrators to
// delete it, with the state of that request followed live. Nobody but the signed-in creator sees
// anything of it (it takes no space then). While an action runs every button is disabled; each
// action asks first and tells its outcome in a note (red for a failure).
#include "core/walls/WallEntity.h"
#include "features/walls/domain/info/WallOwnerRules.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class StyledText;
class VrexCard;
class VrexSoftButton;

namespace wallOwnerMetrics {
inline constexpr QMargins cardPadding{16, 14, 16, 14};
inline constexpr int cardGap = 12;
inline constexpr int innerGap = 12;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 12;
inline constexpr double headlineSize = 14;
inline constexpr int headlineWeight = 700;
inline constexpr double noteSize = 13;
// How often the delete window's time left is read again.
inline constexpr std::chrono::seconds refreshEvery{30};
}  // namespace wallOwnerMetrics

class WallOwnerSection : public QWidget {
    Q_OBJECT
public:
    explicit WallOwnerSection(WallEntity wall, QWidget* parent = nullptr);
    ~WallOwnerSection() override;

    // The wall the section follows now (the session's list, else the one it was given).
    const WallEntity& wall() const { return wall_; }
    const WallOwnerView& view() const { return view_; }
    bool isBusy() const { return busy_; }
    // The request as last delivered; none without one and until the first answer.
    const std::optional<DeletionRequest>& deletionRequest() const { return request_; }

    VrexCard* hiddenCard() const { return hiddenCard_; }
    VrexCard* deleteCard() const { return deleteCard_; }
    VrexCard* requestCard() const { return requestCard_; }
    StyledText* deleteText() const { return deleteText_; }
    StyledText* requestText() const { return requestText_; }
    VrexSoftButton* publishButton() const { return publish_; }
    VrexSoftButton* deleteButton() const { return delete_; }
    VrexSoftButton* requestButton() const { return requestButton_; }

    // What the buttons run.
    QCoro::Task<> publishWall();
    QCoro::Task<> deleteWall();
    QCoro::Task<> requestDeletion();

private:
    void refresh();
    void setBusy(bool busy);
    void applyActions();
    void watchRequest(bool wanted);
    void snack(const QString& text, bool error = false);
    QString explain(std::exception_ptr error) const;
    QCoro::Task<bool> confirm(QString title, QString body, QString confirmLabel);

    WallEntity given_;
    WallEntity wall_;
    std::optional<QString> uid_;
    QString displayName_;
    WallOwnerView view_;
    bool viewerKnown_ = false;
    bool busy_ = false;
    std::optional<DeletionRequest> request_;
    StreamSubscription requestListening_;
    clock::TimerHandle ticking_;
    VrexCard* hiddenCard_ = nullptr;
    VrexCard* deleteCard_ = nullptr;
    VrexCard* requestCard_ = nullptr;
    StyledText* hiddenText_ = nullptr;
    StyledText* deleteText_ = nullptr;
    StyledText* requestText_ = nullptr;
    VrexSoftButton* publish_ = nullptr;
    VrexSoftButton* delete_ = nullptr;
    VrexSoftButton* requestButton_ = nullptr;
};

}  // namespace vrex
