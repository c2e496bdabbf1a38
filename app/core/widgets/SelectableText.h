#pragma once

#include <QTextEdit>

namespace vrex {

// A text the reader may select and copy, wrapped anywhere when a word is longer than the line (a
// file path has no blanks to wrap at), as tall as its lines. Reads like a label: no frame, no
// background, no scroll bars.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(const QString& text, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace vrex
