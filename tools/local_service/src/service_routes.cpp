/*
 * Maps HTTP requests to calls on the store and writes the results as JSON or as file bytes.
 * Service handlers run inside wrap, which records the request, applies an armed failure, checks
 * the token and turns exceptions into error replies, so a handler refuses a request by throwing.
 * The control routes have a wrapper of their own, and a last pair of handlers covers errors raised
 * by the server itself. The installed handlers capture this object, so it must stay alive and in
 * place while the server runs.
 */
#include "service_routes.h"

#include "json_body.h"
#include "service_store.h"
#include "test_controls.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace local_service {

namespace {

// A larger "_count" is lowered to this limit without an error.
constexpr std::size_t maxPageCount = 1000;
constexpr std::size_t defaultPageCount = 50;

void replyJson(httplib::Response &response, int status, const Json &body)
{
    response.status = status;
    response.set_content(dumpJson(body), "application/json");
}

void replyError(httplib::Response &response, const HttpError &error)
{
    // "data" is added only when the error carries some, so a client can tell its absence from an
    // empty value.
    Json body = errorBody(error.name(), error.what());
    if (!error.data().is_null())
        body["data"] = error.data();
    replyJson(response, error.status(), body);
}

std::string lower(std::string text)
{
    // Only ASCII letters change, whatever the locale; the bytes of UTF-8 characters pass through
    // as they are.
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

std::size_t countParameter(const httplib::Request &request, const char *key, std::size_t fallback)
{
    if (!request.has_param(key))
        return fallback;
    const std::string text = request.get_param_value(key);
    // Nine digits reach at most 999999999, which fits an unsigned long even where that has 32
    // bits, so std::stoul cannot throw. The digit test also refuses "-1", which std::stoul would
    // wrap to a huge number. A parameter that is present but empty is an error; the fallback is
    // for an absent one.
    if (text.empty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw badRequest(std::string("\"") + key + "\" must be a whole number of at least 0");
    return std::stoul(text);
}

PageRequest pageOf(const httplib::Request &request)
{
    PageRequest page;
    page.offset = countParameter(request, "_offset", 0);
    // `_count=5000` becomes 1000, a missing "_count" becomes 50, and `_count=0` stays 0.
    page.count = std::min(countParameter(request, "_count", defaultPageCount), maxPageCount);
    return page;
}

std::optional<std::string> dateParameter(const httplib::Request &request, const char *key)
{
    if (!request.has_param(key))
        return std::nullopt;
    const std::string text = request.get_param_value(key);
    const std::optional<std::string> date = normalisedDate(text);
    const auto number
        = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    // The order matters: number() cuts the month at position 5 and the day at position 8, so it
    // may run only once the text has proved equal to its normalised form. A month of 13 is refused
    // here; the day is compared with 31 whatever the month.
    if (!date || *date != text || number(5, 2) < 1 || number(5, 2) > 12 || number(8, 2) < 1
        || number(8, 2) > 31)
        throw badRequest(std::string("\"") + key + "\" must be a date as yyyy-mm-dd");
    return date;
}

ShipmentFilter shipmentFilterOf(const httplib::Request &request)
{
    ShipmentFilter filter;
    filter.startDate = dateParameter(request, "startDate");
    filter.endDate = dateParameter(request, "endDate");
    // An empty "_search" leaves the filter unset, the same as no parameter at all.
    if (request.has_param("_search") && !request.get_param_value("_search").empty())
        filter.search = request.get_param_value("_search");
    static const std::array<std::string, 4> types {"inbound", "outbound", "marketplace", "request"};
    const std::size_t typeCount = request.get_param_value_count("type");
    // "type" may be repeated: `type=INBOUND&type=outbound` yields "inbound" and "outbound", in the
    // order sent. One unknown value refuses the whole request, and a value sent twice is kept
    // twice.
    for (std::size_t i = 0; i < typeCount; ++i) {
        const std::string type = lower(request.get_param_value("type", i));
        if (std::find(types.begin(), types.end(), type) == types.end())
            throw badRequest("\"type\" must be INBOUND, OUTBOUND, MARKETPLACE or REQUEST");
        filter.types.push_back(type);
    }
    return filter;
}

/// The body of a request whose body the service does not read (sign-out, state changes): none
/// at all, or JSON.
void checkIgnoredBody(const httplib::Request &request)
{
    // The parsed value is dropped; the call is made for the exceptions it throws on a bad body.
    if (!request.body.empty())
        (void)parseJsonBody(request.body);
}

std::string segment(const httplib::Request &request, int index)
{
    // Index 0 would be the whole path; the groups of the route's pattern start at 1. The index
    // must therefore follow the pattern the handler was registered with.
    return request.matches[index].str();
}

bool hasAllowedExtension(const std::string &fileName)
{
    static const std::array<std::string, 11> extensions {
        "jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "bmp", "tif", "tiff", "pdf"};
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Only the part after the last dot counts: "scan.PDF" gives "pdf" and is accepted,
    // "scan.pdf.txt" gives "txt" and is refused, and a name that ends in a dot gives an empty
    // extension, which is not in the list.
    const std::string extension = lower(fileName.substr(dot + 1));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

void replyFile(httplib::Response &response, const StoredFile &file)
{
    response.status = 200;
    response.set_content(file.bytes,
        file.contentType.empty() ? std::string("application/octet-stream") : file.contentType);
}

} // namespace

ServiceRoutes::ServiceRoutes(httplib::Server &server, ServiceStore &store, TestControls *controls)
    : _server(server)
    , _store(store)
    , _controls(controls)
{
    installService();
    // Without controls their routes do not exist, and a request to them gets the same 404 as any
    // unknown path.
    if (_controls)
        installControls();
    installErrorReplies();
}

httplib::Server::Handler ServiceRoutes::wrap(Access access, Handler handler) const
{
    // The returned lambda owns the handler but only points to this object.
    return [this, access, handler = std::move(handler)](
               const httplib::Request &request, httplib::Response &response) {
        // Nothing may leave a handler: a thrown exception would reach the server's thread.
        try {
            std::optional<InjectedFailure> failure;
            if (_controls) {
                // Recording comes before the failure and the token check, so the journal also
                // shows requests that are then refused or made to fail.
                _controls->record(request);
                failure = _controls->take(request.path);
                // True means that the failure has already written the reply, so neither the token
                // check nor the handler runs and the store stays unchanged. Otherwise the failure
                // is kept, and the handler's real reply is trickled at the end.
                if (failure && applyInjectedFailure(*failure, response)) {
                    trickleReply(*failure, response);
                    return;
                }
            }
            std::optional<std::size_t> user;
            // Open routes leave the user empty. Signed-in routes reach their handler only with a
            // value, which is why those handlers may use *user without a test.
            if (access == Access::signedIn) {
                user = authenticate(request);
                if (!user)
                    throw HttpError(401, "Unauthorized", "the token is missing or unknown");
            }
            handler(request, response, user);
            // Reached only when the handler returned normally; an error reply from the catch
            // blocks below is not trickled.
            if (failure)
                trickleReply(*failure, response);
        } catch (const HttpError &error) {
            replyError(response, error);
        } catch (...) {
            // The client gets a fixed text, so no detail of an unexpected exception reaches it.
            replyJson(response, 500,
                errorBody("InternalServerError", "the request could not be handled"));
        }
    };
}

std::optional<std::size_t> ServiceRoutes::authenticate(const httplib::Request &request) const
{
    // Header names match in any letter case. Should a client send the header twice, every
    // value must be a token of this service.
    const std::size_t count = request.get_header_value_count("token");
    // Without a header the loop does not run and the result stays empty, which wrap answers with
    // 401. With several valid tokens the user of the last one is returned.
    std::optional<std::size_t> user;
    for (std::size_t i = 0; i < count; ++i) {
        user = _store.userForToken(request.get_header_value("token", i));
        if (!user)
            return std::nullopt;
    }
    return user;
}

void ServiceRoutes::installService()
{
    using Request = httplib::Request;
    using Response = httplib::Response;
    using User = std::optional<std::size_t>;
    // Group 1 of each route built on this pattern is the location, so a shipment or relation id
    // that follows is group 2. The `*` lets the location be empty: `/locations//items` still
    // matches and hands an empty id to the store.
    const std::string location = R"(/locations/([^/]*))";

    _server.Post(
        "/login", wrap(Access::open, [this](const Request &request, Response &response, User) {
            const Json body = parseJsonBody(request.body);
            // find() is called only on an object. For anything else the iterators stay
            // default-made, and the condition below must test is_object() first so that they are
            // never compared or followed.
            const auto email = body.is_object() ? body.find("email") : Json::const_iterator();
            const auto password = body.is_object() ? body.find("password") : Json::const_iterator();
            if (!body.is_object() || email == body.end() || !email->is_string()
                || password == body.end() || !password->is_string())
                throw badRequest("sign-in needs an \"email\" and a \"password\" text");
            const std::optional<std::string> token
                = _store.signIn(email->get<std::string>(), password->get<std::string>());
            if (!token)
                throw HttpError(401, "Unauthorized", "the e-mail address or the password is wrong");
            // The token travels in a response header, the same name under which authenticate reads
            // it from later requests; the body is just an empty object.
            response.set_header("token", *token);
            replyJson(response, 200, Json::object());
        }));

    _server.Post(
        "/logout", wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            checkIgnoredBody(request);
            // Signs out every token sent, not just the one whose user was chosen. The token check
            // has already established that each of them is known.
            for (std::size_t i = 0; i < request.get_header_value_count("token"); ++i)
                _store.signOut(request.get_header_value("token", i));
            replyJson(response, 200, Json::object());
        }));

    _server.Get(
        "/me", wrap(Access::signedIn, [this](const Request &, Response &response, User user) {
            replyJson(response, 200, _store.profile(*user));
        }));

    _server.Post("/password/reset/request",
        wrap(Access::open, [](const Request &request, Response &response, User) {
            // The reset form shows the code under data.email, so every refusal carries one.
            const Json body = [&]() -> Json {
                // A body that cannot be parsed becomes null, which is not an object, so it takes
                // the refusal path below rather than leaving with the plain error of
                // parseJsonBody. The lambda needs its stated return type because the two branches
                // return different types.
                try {
                    return parseJsonBody(request.body);
                } catch (const HttpError &) {
                    return nullptr;
                }
            }();
            const auto email = body.is_object() ? body.find("email") : Json::const_iterator();
            if (!body.is_object() || email == body.end() || !email->is_string()
                || email->get<std::string>().find('@') == std::string::npos) {
                Json data = Json::object();
                data["email"] = "INVALID";
                throw HttpError(400, "ValidationError", "a valid e-mail address is needed", data);
            }
            // Every well-formed address gets the same answer, so the reset form cannot be used
            // to find out which addresses have an account.
            replyJson(response, 200, Json::object());
        }));

    _server.Get("/coreItems",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 200, _store.coreItemsPage(pageOf(request)));
        }));

    _server.Get(location + "/items",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 200, _store.itemsPage(segment(request, 1), pageOf(request)));
        }));

    _server.Get(location + "/relations",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 200, _store.relationsPage(segment(request, 1), pageOf(request)));
        }));

    _server.Post(location + "/relations/unregistered",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            // The body is parsed while the arguments are built, so malformed JSON is answered with
            // 400 before the store is called. The other routes that pass a parsed body straight to
            // the store work the same way.
            replyJson(response, 201,
                _store.createUnregisteredRelation(
                    segment(request, 1), parseJsonBody(request.body)));
        }));

    _server.Put(location + "/relations/unregistered/([^/]+)",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            // This reply wraps the store's result in "data", whereas the creating route above
            // sends it bare; a client has to read the two differently.
            Json reply = Json::object();
            reply["data"] = _store.updateUnregisteredRelation(
                segment(request, 1), segment(request, 2), parseJsonBody(request.body));
            replyJson(response, 200, reply);
        }));

    _server.Get(location + "/shipments",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 200,
                _store.shipmentsPage(
                    segment(request, 1), shipmentFilterOf(request), pageOf(request)));
        }));

    _server.Post(location + "/shipments",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User user) {
            replyJson(response, 201,
                _store.createShipment(segment(request, 1), parseJsonBody(request.body), *user));
        }));

    // Only POST is registered for this path. A GET, PUT or DELETE on it matches the id routes
    // below, with "templates" as the shipment id.
    _server.Post(location + "/shipments/templates",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 201,
                _store.createTemplate(segment(request, 1), parseJsonBody(request.body)));
        }));

    _server.Get(location + "/shipments/([^/]+)",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User) {
            replyJson(response, 200, _store.shipment(segment(request, 1), segment(request, 2)));
        }));

    _server.Put(location + "/shipments/([^/]+)",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User user) {
            replyJson(response, 200,
                _store.updateShipment(
                    segment(request, 1), segment(request, 2), parseJsonBody(request.body), *user));
        }));

    _server.Delete(location + "/shipments/([^/]+)",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User user) {
            replyJson(response, 200,
                _store.deleteShipment(segment(request, 1), segment(request, 2), *user));
        }));

    _server.Post(location
            + "/shipments/([^/]+)/(correction/accept|correction/reject|complete|transit|confirm)",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User user) {
            checkIgnoredBody(request);
            const std::string action = segment(request, 3);
            // The pattern admits only the five listed actions, so the last branch can only mean
            // "confirm". An action added to the pattern but not here would be carried out as a
            // confirmation.
            const ShipmentAction which = action == "correction/accept" ? ShipmentAction::accept
                : action == "correction/reject"                        ? ShipmentAction::reject
                : action == "complete"                                 ? ShipmentAction::complete
                : action == "transit"                                  ? ShipmentAction::transit
                                                                       : ShipmentAction::confirm;
            replyJson(response, 200,
                _store.changeShipmentState(segment(request, 1), segment(request, 2), which, *user));
        }));

    _server.Post("/files",
        wrap(Access::signedIn, [this](const Request &request, Response &response, User user) {
            // The part's presence is checked before it is fetched. After that the size decides
            // first, so an oversized upload gets 413 even if its extension would be refused too,
            // and the store sees only files that passed all the checks.
            if (!request.is_multipart_form_data() || !request.has_file("file"))
                throw badRequest("the upload needs a multipart part named \"file\"");
            const httplib::MultipartFormData file = request.get_file_value("file");
            if (file.content.size() > maxUploadBytes)
                throw HttpError(413, "MaxSizeExceedException", "the file is larger than 10 MiB");
            if (file.content.empty())
                throw badRequest("the file is empty");
            if (!hasAllowedExtension(file.filename))
                throw badRequest("the file is not an image or a PDF document");
            replyJson(response, 200,
                _store.storeFile(file.filename, file.content_type, file.content, *user));
        }));

    // Images are fetched by plain GETs without a token; the random file id guards them.
    _server.Get("/files/([^/]+)",
        wrap(Access::open, [this](const Request &request, Response &response, User) {
            const std::optional<StoredFile> file = _store.file(segment(request, 1));
            if (!file)
                throw notFound("unknown file");
            replyFile(response, *file);
        }));
    _server.Get(
        "/files", wrap(Access::open, [this](const Request &request, Response &response, User) {
            // Accepts the full path or the bare id: `url=/files/abc` and `url=abc` both look up
            // "abc". A missing parameter reads as an empty text.
            std::string id = request.get_param_value("url");
            static const std::string prefix = "/files/";
            // Searching backwards from position 0 can match only at the start, so a prefix further
            // inside the text is left alone.
            if (id.rfind(prefix, 0) == 0)
                id.erase(0, prefix.size());
            // An empty id is answered as an unknown file without asking the store.
            const std::optional<StoredFile> file = id.empty() ? std::nullopt : _store.file(id);
            if (!file)
                throw notFound("unknown file");
            replyFile(response, *file);
        }));

    _server.Delete(
        "/tokens/([^/]+)", wrap(Access::signedIn, [](const Request &, Response &response, User) {
            // The token in the path is not read, so a signed-in client gets the same empty object
            // whatever it names.
            replyJson(response, 200, Json::object());
        }));
}

void ServiceRoutes::installControls()
{
    using Request = httplib::Request;
    using Response = httplib::Response;
    // Not wrapped: control requests are neither recorded nor subject to the faults they arm.
    const auto control = [](std::function<void(const Request &, Response &)> handler) {
        return [handler = std::move(handler)](const Request &request, Response &response) {
            try {
                // Checked on each request from the address of the connected peer, before the
                // handler can arm, seed or clear anything.
                if (!isLoopbackAddress(request.remote_addr))
                    throw HttpError(403, "Forbidden", "the test controls answer this machine only");
                handler(request, response);
            } catch (const HttpError &error) {
                replyError(response, error);
            } catch (...) {
                replyJson(response, 500,
                    errorBody("InternalServerError", "the control request could not be handled"));
            }
        };
    };
    _server.Post("/__control", control([this](const Request &request, Response &response) {
        // The body is parsed before arm() is called, so text that is not JSON is refused and
        // whatever was armed before stays as it was.
        _controls->arm(parseInjectedFailure(parseJsonBody(request.body)));
        Json reply = Json::object();
        reply["armed"] = true;
        replyJson(response, 200, reply);
    }));
    _server.Delete("/__control", control([this](const Request &, Response &response) {
        _controls->disarm();
        replyJson(response, 200, Json::object());
    }));
    _server.Post(
        "/__control/shipments", control([this](const Request &request, Response &response) {
            Json reply = Json::object();
            // The shipments go into the same store that the service routes read, and the reply
            // lists their ids so that a test can ask for them.
            reply["ids"] = _store.seedShipments(parseJsonBody(request.body));
            replyJson(response, 200, reply);
        }));
    _server.Get("/__control/requests", control([this](const Request &, Response &response) {
        replyJson(response, 200, _controls->journal());
    }));
    _server.Delete("/__control/requests", control([this](const Request &, Response &response) {
        _controls->clearJournal();
        replyJson(response, 200, Json::object());
    }));
}

void ServiceRoutes::installErrorReplies()
{
    _server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        // Errors the server raises itself (no route, a request too large or unreadable) get a
        // JSON body like every other error; replies that already have one keep it.
        if (!response.body.empty())
            return;
        // httplib calls this handler for statuses from 400 up. The tests below run in order, so
        // `status < 500` stands for the remaining 4xx codes: 400 becomes "ValidationError" and 503
        // "InternalServerError".
        const int status = response.status;
        const char *name = status == 404 ? "NotFound"
            : status == 413              ? "PayloadTooLarge"
            : status < 500               ? "ValidationError"
                                         : "InternalServerError";
        const char *message = status == 404 ? "no such endpoint"
            : status == 413                 ? "the request is too large"
            : status < 500                  ? "the request is malformed"
                                            : "the request could not be handled";
        // Sends the status the server had chosen; only the body is new.
        replyJson(response, status, errorBody(name, message));
    });
    // The last net for exceptions: wrap and the control wrapper already catch those of their own
    // handlers, so this one answers for what is thrown outside them.
    _server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
            replyJson(response, 500,
                errorBody("InternalServerError", "the request could not be handled"));
        });
}

} // namespace local_service
