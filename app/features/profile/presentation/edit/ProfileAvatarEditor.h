#pragma once

// The photo at the top of the edit-profile page: a 112 circle with a 3-point brand-blue ring (the
// kit's AvatarView) showing the photo, else the initial of the name typed now ("L" when blank),
// the loader while busy, and a 36-point camera badge on its lower right. The whole is one tap
// target (click, Enter, Space) unless busy.
#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

class AvatarView;
class ClimberLoader;

namespace profileAvatarEditorMetrics {
inline constexpr int size = 112;
inline constexpr double ringWidth = 3;
inline constexpr double initialSize = 40;
inline constexpr int initialWeight = 800;
inline constexpr int photoDecodeWidth = 320;
inline constexpr int badgeSize = 36;
inline constexpr double badgeRing = 3;
inline constexpr int badgeIconSize = 18;
inline constexpr int loaderSize = 40;
}  // namespace profileAvatarEditorMetrics

// The letter the editor shows for a name: the first character of the trimmed name, upper-cased;
// "L" when the name is blank.
QString profileEditorInitial(const QString& name);

class ProfileAvatarEditor : public KeyTapDetector {
    Q_OBJECT
public:
    explicit ProfileAvatarEditor(std::function<void()> onTap, QWidget* parent = nullptr);

    void setPhoto(const QString& url);
    void setName(const QString& name);
    // While busy the loader replaces the picture and taps are ignored.
    void setBusy(bool busy);
    bool busy() const { return busy_; }

    AvatarView* avatar() const { return avatar_; }
    ClimberLoader* loader() const { return loader_; }

private:
    void refresh();

    std::function<void()> onTap_;
    QString photo_;
    QString name_;
    AvatarView* avatar_;
    ClimberLoader* loader_;
    bool busy_ = false;
};

}  // namespace vrex
