/*
 * Raises the attachment table's two errors outside the template, neither function returning.
 */
#include "core/ZuAttachments.h"

#include "core/ZuException.h"

void ZuAttachmentsFull() { ZuRaise(ZuException::Failure, "Attachment table is full."); }

void ZuAttachmentsBadTag() { ZuRaise(ZuException::InvalidArgument, "Invalid attachment tag."); }
