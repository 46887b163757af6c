#pragma once

class QWidget;

// Opens a new message to the partner's address in the user's mail program;
// tells the user when no mail program took it. False then.
bool OpenMailToPartner(QWidget* owner, const char* address);
