/*
 * Declares the two logging categories that the attachment sources share.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)
Q_DECLARE_LOGGING_CATEGORY(lcAttachmentsExif)
