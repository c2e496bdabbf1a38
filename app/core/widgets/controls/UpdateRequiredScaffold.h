#pragma once

#include <QWidget>

namespace vrex {

class ActionButton;
class FrostedAppBar;
class StyledText;

namespace updateRequiredMetrics {
inline constexpr int iconSize = 72;
inline constexpr double iconOpacity = 0.70;
inline constexpr int iconGap = 20;
inline constexpr int buttonGap = 24;
inline constexpr int sidePadding = 32;
inline constexpr int textMaxWidth = 420;
inline constexpr int buttonIconSize = 18;
}  // namespace updateRequiredMetrics

// The page shown instead of a competition that needs a newer version of the application: an empty
// app bar (with the way back), and centred a large update icon, the explanation and a button that
// opens the application's download page in the browser (a note tells when that fails).
class UpdateRequiredScaffold : public QWidget {
    Q_OBJECT
public:
    explicit UpdateRequiredScaffold(QWidget* parent = nullptr);

    FrostedAppBar* appBar() const { return appBar_; }
    StyledText* message() const { return message_; }
    ActionButton* updateButton() const { return button_; }

    // Opens the download page; false when it could not be opened.
    bool openDownloadPage();

protected:
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    FrostedAppBar* appBar_;
    StyledText* message_;
    ActionButton* button_;
};

}  // namespace vrex
