#pragma once

#include <QWidget>

namespace vrex {

// The box around a frameless text field in the theme's input look: the input fill and a border that
// takes the focus colour while the field has the focus, and the error colour while in error. The
// field gets the input's text colours and font, following the theme. The box only paints and
// styles; the caller lays the field (and any buttons beside it) into the box.
class InputFieldBox : public QWidget {
public:
    explicit InputFieldBox(QWidget* field, QWidget* parent = nullptr);

    void setError(bool error);
    bool hasError() const { return error_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* field_;
    bool error_ = false;
};

}  // namespace vrex
