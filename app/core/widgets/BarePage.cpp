/*
 * Builds a page with an app bar on top and the content centred between equal stretches below.
 */
#include "core/widgets/BarePage.h"

#include "core/widgets/FrostedAppBar.h"

#include <QVBoxLayout>

namespace vrex {

QWidget* makeBarePage(QWidget* content, const QString& objectName)
{
    // No parent: the caller owns the page, and content becomes its child.
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FrostedAppBar(FrostedAppBar::Options{}));
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

}  // namespace vrex
