#pragma once

// Where the signed-in climber writes a comment: their picture (with their supporter badge), the
// field ("Your thoughts...", one to three lines as the text grows, at most 200 characters typed) and
// the send button, enabled while the text is not blank and nothing is being sent, a ring while it
// is. Ctrl+Enter sends as the button does; Enter starts a new line.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace vrex {

class HitArea;
class IconView;
class PersonAvatar;
class ProgressRing;
struct AppUser;
struct SupportTier;

namespace commentComposerMetrics {
inline constexpr double avatarRadius = 16;
inline constexpr double avatarTint = 0.10;
inline constexpr double avatarInitialSize = 13;
inline constexpr double badgeSize = 12;
inline constexpr int avatarGap = 10;
inline constexpr int fieldPaddingH = 14;
inline constexpr int fieldPaddingV = 9;
inline constexpr int minLines = 1;
inline constexpr int maxLines = 3;
inline constexpr int sendGap = 4;
inline constexpr int sendSize = 40;
inline constexpr int sendIconSize = 22;
inline constexpr int ringSize = 18;
inline constexpr double ringStroke = 2;
inline constexpr double disabledOpacity = 0.38;
}  // namespace commentComposerMetrics

class CommentComposer : public QWidget {
    Q_OBJECT
public:
    // `uid`: the signed-in user, whose live profile gives the supporter badge.
    explicit CommentComposer(QString uid, QWidget* parent = nullptr);

    QString text() const;
    // Empties the field and takes the keyboard focus away from it.
    void clearAndLeave();
    void setSending(bool sending);
    bool isSending() const { return sending_; }
    // Not sending, and the text is not blank.
    bool canSend() const;
    // What the send button and Ctrl+Enter do.
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }

    QPlainTextEdit* field() const { return field_; }
    HitArea* sendButton() const { return send_; }
    ProgressRing* spinner() const { return spinner_; }
    PersonAvatar* avatar() const { return avatar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPerson();
    void limitText();
    void fitField();
    void refresh();
    void submit();

    QString uid_;
    QString name_;
    std::optional<QString> photo_;
    const SupportTier* tier_ = nullptr;
    bool sending_ = false;
    PersonAvatar* avatar_ = nullptr;
    QPlainTextEdit* field_ = nullptr;
    HitArea* send_ = nullptr;
    IconView* sendIcon_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    std::function<void()> onSubmit_;
};

}  // namespace vrex
