#pragma once

#include "foundation/LTypes.h"

struct LWebRequest;

// Item pictures in the browser: the item page shows an item's picture as
// "item<key>image.bmp", and that name is answered from the picture file of
// the item with that key in the business of the request's session. Nothing
// is copied among the shared web files, so two businesses' items of one key
// never share a picture, and a deleted item's picture is gone with it.
// A request without a session, or whose account may not open its business,
// gets 403; an item without a readable picture 404.

inline constexpr char kWebItemPicturePrefix[] = "item";
inline constexpr char kWebItemPictureSuffix[] = "image.bmp";

// The page name of the item's picture (the item page's markup).
void WebItemPictureName(const char* szItemKey, char out[kLTextSize]);

void WebItemPictureHandler(LWebRequest* pRequest);
