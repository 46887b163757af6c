#pragma once

// The one refusal type of the operations a person asks for; it lives in the
// foundation so that the account operations of the web kit answer with it too.
#include "foundation/LRefusal.h"
