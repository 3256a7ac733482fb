#pragma once
// The canvas as the store sees it: repaint it, and open or close the inline text editor.

#include "PgWbDoc.h"

class PgWbSurface
{
public:
    virtual ~PgWbSurface() = default;
    virtual void wbRedraw() = 0;
    virtual void wbOpenEditor(const PgWbElement &el) = 0;
    // The editor's text as it closes.
    virtual QString wbCloseEditor() = 0;
};
