#pragma once

// The climber password as organisers see it: the label, the value ("…" while it loads, the older
// version's note when none is stored, dots while hidden, the password itself when revealed) and,
// with a stored password, an eye button that reveals or hides it. Only a revealed password can be
// copied: the value is then a tap target (click, Enter, Space) that copies it and says so.
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class HitArea;
class IconView;
class KeyTapDetector;
class StyledText;

namespace compPasswordRowMetrics {
inline constexpr int rowGap = 12;
inline constexpr double labelSize = 14;
inline constexpr double valueSize = 15;
inline constexpr int valueWeight = 600;
inline constexpr int valueHeight = 28;
inline constexpr int eyeIconSize = 20;
inline constexpr int eyeButtonSize = 36;
inline constexpr double ringRadius = 8;
}  // namespace compPasswordRowMetrics

class CompPasswordRow : public QWidget {
    Q_OBJECT
public:
    explicit CompPasswordRow(QString competitionId, QWidget* parent = nullptr);
    ~CompPasswordRow() override;

    QString valueText() const;
    bool revealed() const { return revealed_; }
    // Null while no password is stored.
    HitArea* eyeButton() const;
    KeyTapDetector* valueTarget() const { return target_; }

private:
    class Value;

    void refresh();
    void copy();

    QString competitionId_;
    // None while the password loads; an empty text when none is stored or it cannot be read.
    std::optional<QString> password_;
    bool revealed_ = false;
    StyledText* label_ = nullptr;
    Value* value_ = nullptr;
    KeyTapDetector* target_ = nullptr;
    IconView* eyeIcon_ = nullptr;
    HitArea* eye_ = nullptr;
};

}  // namespace vrex
