#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

class ClimberRow;

namespace climberTileMetrics {
// A thin line above every row but the first, from past the avatar to the row's padding.
inline constexpr int dividerWidth = 1;
inline constexpr int dividerStart = 72;
inline constexpr int dividerEnd = 16;
// While the person's record loads: an empty circle and a blank title line.
inline constexpr int placeholderLineWidth = 120;
inline constexpr int placeholderLineHeight = 12;
}  // namespace climberTileMetrics

// One uid of a wall's climbers, over the person's record: a placeholder row while it loads, the
// person's row once read, and nothing when there is no record (or it cannot be read). The line above
// belongs to the uid's place in the list, so it stays for a person without a record.
class ClimberTile : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, shown, absent };

    ClimberTile(QString uid, bool dividerAbove, QWidget* parent = nullptr);
    ~ClimberTile() override;

    const QString& uid() const { return uid_; }
    State state() const { return state_; }
    bool dividerAbove() const { return dividerAbove_; }
    void setDividerAbove(bool divider);
    ClimberRow* row() const { return row_; }
    QWidget* placeholder() const { return placeholder_; }

    // The height a tile of that state takes with or without its divider.
    static int heightFor(State state, bool dividerAbove);

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setState(State state);
    void placeChildren();

    QString uid_;
    bool dividerAbove_;
    State state_ = State::loading;
    QWidget* placeholder_ = nullptr;
    ClimberRow* row_ = nullptr;
};

}  // namespace vrex
