#pragma once

// A poll card's free text: a plain-text field in the theme's input box, two lines high growing to
// three, at most the poll's number of characters (typing or pasting past it keeps the first ones)
// with a counter under it. Tab leaves the field; Enter starts a new line.
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace vrex {

class StyledText;

namespace pollTextFieldMetrics {
inline constexpr int paddingH = 14;
inline constexpr int paddingV = 10;
inline constexpr int minLines = 2;
inline constexpr int maxLines = 3;
inline constexpr int counterGap = 4;
}  // namespace pollTextFieldMetrics

class PollTextField : public QWidget {
    Q_OBJECT
public:
    // maxLength above 0: the most characters the field takes.
    PollTextField(int maxLength, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    void setMaxLength(int maxLength);
    void setReadOnly(bool readOnly);

    QPlainTextEdit* field() const { return field_; }
    StyledText* counter() const { return counter_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void limitText();
    void fitField();
    void showCount();

    int maxLength_;
    QPlainTextEdit* field_ = nullptr;
    StyledText* counter_ = nullptr;
};

}  // namespace vrex
