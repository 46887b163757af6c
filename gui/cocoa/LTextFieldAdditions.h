#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class QWidget;

// The text operations every text-bearing control shares: static texts,
// text inputs, password inputs (and any other one-line text widget of the
// toolkit). Texts are UTF-8. Each answers false or does nothing for a view
// that holds no text field.

// Whether the view is a text field (a label or a one-line text input).
bool LIsTextField(const QWidget* view);
// Sets the field's text; a text input reports it as a change, the same way
// typing does.
bool LTextFieldSetText(QWidget* view, const char* text);
// The text cut to size - 1 bytes (a cut may split a multi-byte character),
// always terminated; "" and false for a view that is no text field.
bool LTextFieldGetText(const QWidget* view, char* buffer, i32 size);
bool LTextFieldGetTextLong(const QWidget* view, LStringLong* text);
// The length of the text in UTF-8 bytes (0 for no text field).
u64 LTextFieldGetTextLength(const QWidget* view);
// Alignment codes of the control API: 0 left, 1 centre, 2 right.
void LTextFieldSetAlignment(QWidget* view, u32 alignment);
// The text read as a base-10 integer (leading digits; 0 when none).
i32 LTextFieldGetInt(const QWidget* view);
