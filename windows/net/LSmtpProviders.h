#pragma once

#include "foundation/LTypes.h"

class LWindow;

// The SMTP servers of well-known mail providers offered in the e-mail
// settings' server box, each as "<name> [<host>]" (":25" after the host of
// providers without TLS): "--Most Popular--", the popular ones, a separator,
// then all of them in alphabetical order.
void FillSmtpProviders(LWindow* window, i32 comboId);
