/*
 * Shows read-only text at exactly the height its wrapped lines need. The three size methods
 * measure a throwaway clone of the document, so asking for a height never lays out the visible
 * text again. A change of text or of the document's laid-out size calls updateGeometry, which
 * makes the parent layout ask for those sizes anew.
 */
#include "core/widgets/SelectableText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace vrex {

SelectableText::SelectableText(const QString& text, QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height follows the lines whenever the font or the text changes.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
    setText(text);
}

void SelectableText::setText(const QString& text)
{
    setPlainText(text);
    updateGeometry();
}

int SelectableText::heightForWidth(int width) const
{
    // Measured on a copy: the shown document keeps the width it is laid out at.
    std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setDefaultFont(font());
    // Qt takes a negative text width as no wrapping at all, so the width is held at 1 or more.
    measure->setTextWidth(std::max(1, width));
    return static_cast<int>(std::ceil(measure->size().height()));
}

QSize SelectableText::sizeHint() const
{
    std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setDefaultFont(font());
    const int width = static_cast<int>(std::ceil(measure->idealWidth()));
    // The height is taken at the very width returned, so the two belong together.
    return {width, heightForWidth(width)};
}

QSize SelectableText::minimumSizeHint() const
{
    // A width of 0 lets a layout narrow the text freely; the height fits the current width.
    return {0, heightForWidth(std::max(1, width()))};
}

}  // namespace vrex
