#pragma once

// One labelled text field of the forms (walls, routes): the label above, the field in the theme's
// input box (one line, or a taller plain-text box), an optional leading icon, optional buttons at
// the box's end, and a red message under the box while the form found the field wanting. The form
// validates; the field only shows the result.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QRectF;

namespace vrex {

class InputFieldBox;
class StyledText;

class FormTextField : public QWidget {
public:
    using PaintIcon = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    struct Options {
        int lines = 1;            // more than one: a plain-text box this many lines tall
        PaintIcon leadingIcon;    // drawn before the text in the hint colour, when given
        QString objectName;       // names the field and its parts for tests and accessibility
    };

    explicit FormTextField(Options options, QWidget* parent = nullptr);

    // A button at the end of the box, after the text (a one-line field's random-name button).
    void addTrailing(QWidget* widget);

    void setLabel(const QString& label);
    void setHint(const QString& hint);

    QString text() const;
    void setText(const QString& text);
    // Called after every edit by the user or by setText.
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // Shows the message under the box and the error border; none clears both.
    void setError(const std::optional<QString>& message);
    std::optional<QString> error() const { return error_; }

    // The editable widget (a QLineEdit or a QPlainTextEdit): focus, key input.
    QWidget* input() const;
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return plain_; }
    StyledText* label() const { return label_; }

private:
    void changed();

    StyledText* label_ = nullptr;
    InputFieldBox* box_ = nullptr;
    QHBoxLayout* boxRow_ = nullptr;
    bool hasTrailing_ = false;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    StyledText* errorText_ = nullptr;
    std::optional<QString> error_;
    std::function<void()> onChanged_;
};

}  // namespace vrex
