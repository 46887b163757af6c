#pragma once

struct LWebRequest;

// The transfer pages: the list with the actions each transfer's state allows,
// the read-only view (with its PDF), the notes form, the send and receive
// forms and the cancel question. Every change is one engine operation of
// inventory/LTransfers.h, decided under the transfer's lock; a refused step
// shows the operation's message.
void WebTransferListHandler(LWebRequest* pRequest);
void WebTransferViewHandler(LWebRequest* pRequest);
void WebTransferNoteHandler(LWebRequest* pRequest);
// "transfersend" and "transferreceive": "sending" beginning with "1" sends.
void WebTransferSendHandler(LWebRequest* pRequest);
void WebTransferCancelHandler(LWebRequest* pRequest);
