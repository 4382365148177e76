#include "qor_attachments_log_p.h"

Q_LOGGING_CATEGORY(lcAttachments, "orvane.attachments")
// Off by default: it is the developer's switch for the EXIF diagnostics.
Q_LOGGING_CATEGORY(lcAttachmentsExif, "orvane.attachments.exif", QtInfoMsg)
