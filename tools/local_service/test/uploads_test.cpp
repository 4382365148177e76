/*
 * Exercises the service's /files endpoint over real HTTP: what a stored upload answers and serves
 * back, and how bad uploads are refused. The fixture's upload() builds a one-part multipart form,
 * and both the success test and the parameterized refusal test go through it, varying the token,
 * field name, file name or bytes. The refusal table supplies the expected status and error name
 * per case. A last test sends JSON instead of a form.
 */
#include "local_service_test_base.h"

#include <qor_entities/attachment.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

class Uploads : public LocalServiceTest
{
protected:
    /// A multipart POST to /files as the client sends it: one part "file", octet-stream.
    ServiceReply upload(const std::string &token, const std::string &partName,
        const std::string &fileName, const std::string &bytes)
    {
        httplib::Client http = client();
        const httplib::Headers headers {{"token", token}};
        const httplib::MultipartFormDataItems items {
            {partName, bytes, fileName, "application/octet-stream"}};
        return toReply(http.Post("/files", headers, items));
    }
};

TEST_F(Uploads, StoreTheFileAndAnswerAnAttachmentWhoseUrlServesIt)
{
    // The length of 8 is passed explicitly so the signature is taken byte for byte; with 4096
    // filler bytes the file is 4104 bytes long. The CR LF and 0x1a in it would show up any text
    // translation between upload and download.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(4096, '\x01');
    const ServiceReply reply = upload(placeholderToken, "file", "signature.png", bytes);
    ASSERT_EQ(reply.status, 200) << reply.text;
    const Attachment attachment = Attachment::fromJson(reply.body);
    EXPECT_EQ(attachment.name(), u"signature.png"_s);
    EXPECT_EQ(attachment.ownerId(), u"usr-demo"_s);
    EXPECT_EQ(attachment.error(), QString());
    EXPECT_EQ(attachment.url(), u"/files/"_s + attachment.id());

    // Images are fetched without a token, by the url or through the photo form.
    httplib::Client http = client();
    const httplib::Result direct = http.Get(attachment.url().toStdString());
    // A Result holds no response when the connection fails, so it is asserted before being
    // dereferenced.
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->status, 200);
    EXPECT_EQ(direct->body, bytes);
    const httplib::Result byUrl = http.Get("/files?url=" + attachment.url().toStdString());
    ASSERT_TRUE(byUrl);
    EXPECT_EQ(byUrl->body, bytes);
    const httplib::Result unknown = http.Get("/files/0123456789abcdef01234567");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

struct RefusedUpload
{
    const char *label;
    const char *token;
    const char *part;
    const char *fileName;
    // Bytes of filler to send; 0 makes an empty file.
    std::size_t size;
    int status;
    const char *name;
};

class UploadRefusals : public Uploads, public ::testing::WithParamInterface<RefusedUpload>
{
};

TEST_P(UploadRefusals, AnswerJsonTheClientMapsToItsErrors)
{
    const RefusedUpload &refused = GetParam();
    const ServiceReply reply
        = upload(refused.token, refused.part, refused.fileName, std::string(refused.size, 'x'));
    EXPECT_EQ(reply.status, refused.status) << reply.text;
    EXPECT_EQ(reply.body["name"], refused.name) << reply.text;
}

// The two oversized cases both expect 413 but different names: 11 MiB (11534336 bytes) gives
// MaxSizeExceedException and 17 MiB (17825792 bytes) gives PayloadTooLarge, so changing either
// size can move a case from one refusal to the other.
INSTANTIATE_TEST_SUITE_P(Files, UploadRefusals,
    ::testing::Values(RefusedUpload {"no_token", "", "file", "a.png", 10, 401, "Unauthorized"},
        RefusedUpload {"unknown_token", "unknown", "file", "a.png", 10, 401, "Unauthorized"},
        RefusedUpload {"executable", "858", "file", "notes.exe", 10, 400, "ValidationError"},
        RefusedUpload {"no_extension", "858", "file", "photo", 10, 400, "ValidationError"},
        RefusedUpload {"empty_file", "858", "file", "empty.jpg", 0, 400, "ValidationError"},
        RefusedUpload {"wrong_field", "858", "picture", "a.png", 10, 400, "ValidationError"},
        RefusedUpload {"too_large",
            "858", "file", "large.jpg", 11u * 1024u * 1024u, 413, "MaxSizeExceedException"},
        RefusedUpload {"far_too_large",
            "858", "file", "huge.jpg", 17u * 1024u * 1024u, 413, "PayloadTooLarge"}),
    qor_test::NameBy<&RefusedUpload::label>());

TEST_F(Uploads, RefuseABodyThatIsNoMultipartForm)
{
    const ServiceReply reply = sendText("POST", "/files", placeholderToken, R"({"file": "x"})");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body["name"], "ValidationError");
}

} // namespace
