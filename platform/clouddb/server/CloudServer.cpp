/*
 * Serves the account and database services over HTTP. Starting opens both services on one data
 * folder, publishes the room ticket key, registers the routes, binds the port and only then starts
 * the listening thread. A request first passes the pre-routing checks on its headers; its handler
 * then takes the bearer token, path and body fields, calls one service and turns the result into a
 * status and a JSON body. The handlers reach the services through the Impl object, which therefore
 * has to outlive the listening thread; stopping joins that thread.
 */
#include "platform/clouddb/server/CloudServer.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "platform/auth/http/Wire.h"
#include "platform/clouddb/server/BoundedTaskQueue.h"
#include "platform/clouddb/server/GuardedHttpServer.h"
#include "platform/rooms/RoomTicket.h"

namespace platform::clouddb {
namespace {

using httplib::Request;
using httplib::Response;

constexpr const char* kJson = "application/json";

void Reply(Response& res, const Error& error) {
    res.status = auth::HttpStatusFor(error.code);
    res.set_content(auth::ErrorBody(error), kJson);
}

void Reply(Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, kJson);
}

// Shared by the routes that answer with a session grant; T is whatever type auth::GrantJson
// accepts.
template <class T> void ReplyGrant(Response& res, const Result<T>& r) {
    if (!r) return Reply(res, r.error());
    Reply(res, 200, auth::GrantJson(r.value()));
}

void ReplyDone(Response& res, const Result<void>& r) {
    if (!r) return Reply(res, r.error());
    Reply(res, 200, "{}");
}

// "Bearer abc" gives "abc". A missing header or another scheme gives an empty token, which is
// still passed on, so refusing it is left to the service. The prefix is matched with exact case.
std::string Bearer(const Request& req) {
    std::string h = req.get_header_value("Authorization");
    constexpr std::string_view kPrefix = "Bearer ";
    return h.compare(0, kPrefix.size(), kPrefix) == 0 ? h.substr(kPrefix.size()) : std::string();
}

// The body's string field; empty when missing.
std::string Field(const auth::BodyFields& fields, const char* name) {
    auto it = fields.find(name);
    return it != fields.end() ? it->second : std::string();
}

// An auth route that reads a body: the body's fields go to `handle`, a body
// that cannot be read is refused before any service is asked.
template <class F> httplib::Server::Handler WithFields(F handle) {
    // `handle` is captured by value, because the returned handler is kept by the server and runs
    // long after WithFields has returned.
    return [handle](const Request& req, Response& res) {
        auto fields = auth::ParseFields(req.body);
        if (!fields) return Reply(res, fields.error());
        handle(req, res, fields.value());
    };
}

// Group 1 of the node route: "/v1/db/users/u1" gives "/users/u1" with its leading slash, and
// "/v1/db" gives "", the root. ParsePath accepts both forms.
std::string NodePathOf(const Request& req) { return req.matches.size() > 1 ? req.matches[1].str() : std::string(); }

} // namespace

// Handlers and the listening thread hold this object's address, so it lives on the heap and stays
// in place. `started` is true only from a successful Start until Stop.
struct CloudServer::Impl {
    CloudServerSettings settings;
    std::shared_ptr<auth::AuthService> auth;
    std::shared_ptr<DatabaseService> db;
    std::unique_ptr<GuardedHttpServer> server;
    std::thread thread;
    int port = 0;
    bool started = false;

    void Routes();
};

// Needs `server` to be set, and runs before listening begins, so no request meets a half-filled
// route table.
void CloudServer::Impl::Routes() {
    auto& s = *server;
    using Fields = auth::BodyFields;
    s.Post("/v1/auth/signup", WithFields([this](const Request& req, Response& res, const Fields& f) {
        ReplyGrant(res, auth->SignUp(Field(f, "email"), Field(f, "password"), req.remote_addr));
    }));
    s.Post("/v1/auth/signin", WithFields([this](const Request& req, Response& res, const Fields& f) {
        ReplyGrant(res, auth->SignIn(Field(f, "email"), Field(f, "password"), req.remote_addr));
    }));
    s.Post("/v1/auth/anonymous", WithFields([this](const Request&, Response& res, const Fields& f) {
        ReplyGrant(res, auth->SignInAnonymously(Field(f, "installation")));
    }));
    s.Post("/v1/auth/reset", WithFields([this](const Request&, Response& res, const Fields& f) {
        ReplyDone(res, auth->SendPasswordReset(Field(f, "email")));
    }));
    s.Post("/v1/auth/signout",
           [this](const Request& req, Response& res) { ReplyDone(res, auth->SignOut(Bearer(req))); });
    s.Post("/v1/auth/ticket", [this](const Request& req, Response& res) {
        auto ticket = auth->IssueRoomTicket(Bearer(req));
        if (!ticket) return Reply(res, ticket.error());
        Reply(res, 200, auth::TicketJson(ticket.value()));
    });
    s.Get("/v1/auth/user", [this](const Request& req, Response& res) {
        auto user = auth->CurrentUser(Bearer(req));
        if (!user) return Reply(res, user.error());
        Reply(res, 200, auth::UserJson(user.value()));
    });
    s.Delete("/v1/auth/user",
             [this](const Request& req, Response& res) { ReplyDone(res, auth->DeleteUser(Bearer(req))); });
    s.Put("/v1/auth/email", WithFields([this](const Request& req, Response& res, const Fields& f) {
        auto user = auth->UpdateEmail(Bearer(req), Field(f, "email"), Field(f, "currentPassword"));
        if (!user) return Reply(res, user.error());
        Reply(res, 200, auth::UserJson(user.value()));
    }));
    s.Put("/v1/auth/password", WithFields([this](const Request& req, Response& res, const Fields& f) {
        ReplyDone(res, auth->UpdatePassword(Bearer(req), Field(f, "password"), Field(f, "currentPassword")));
    }));

    // The group is optional, so the bare "/v1/db" matches as the root, while "/v1/dbx" does not
    // match.
    const char* node = R"(/v1/db(/.*)?)";
    s.Get(node, [this](const Request& req, Response& res) {
        auto value = db->Read(Bearer(req), NodePathOf(req));
        if (!value) return Reply(res, value.error());
        // HttpDatabaseBackend::Read recognises an absent node by exactly this pair of 404 and
        // "null"; changing either one here would turn absent nodes into errors there.
        if (!value.value()) return Reply(res, 404, "null"); // absent node
        Reply(res, 200, WriteJson(*value.value()));
    });
    s.Put(node, [this](const Request& req, Response& res) {
        // The body is handed on as raw text, not parsed here. Success is a 204 without a body,
        // which the client accepts as any 2xx.
        auto r = db->Write(Bearer(req), NodePathOf(req), req.body);
        if (!r) return Reply(res, r.error());
        res.status = 204;
    });
    s.Delete(node, [this](const Request& req, Response& res) {
        auto r = db->Remove(Bearer(req), NodePathOf(req));
        if (!r) return Reply(res, r.error());
        res.status = 204;
    });

    // Runs before any body is read. Bodies come with a Content-Length only, so
    // that the size limit holds before a byte of the body is read: chunked and
    // compressed bodies (which could grow without bound as they are read or
    // unpacked) are refused.
    s.set_pre_routing_handler([this](const Request& req, Response& res) {
        std::size_t bytes = req.method.size() + req.target.size();
        // The 4 stands for the ": " and the line end of each header: "Host: a" counts 4 + 1 + 4 =
        // 9 bytes.
        for (auto& [k, v] : req.headers) bytes += k.size() + v.size() + 4;
        // The status differs from case to case, while the error code in the body is TooLarge for
        // all of them.
        auto refuse = [&res](int status, const char* message) {
            Reply(res, status, auth::ErrorBody(Error{ErrorCode::TooLarge, message}));
            // The body was not read: the connection cannot carry another request.
            res.set_header("Connection", "close");
            GuardedHttpServer::CloseAfterReply();
            return httplib::Server::HandlerResponse::Handled;
        };
        if (bytes > settings.maxHeaderBytes) return refuse(431, "the request headers are too large");
        if (req.has_header("Transfer-Encoding")) return refuse(411, "a request body needs a Content-Length");
        std::string encoding = req.get_header_value("Content-Encoding");
        // "identity" means that the body is not encoded, so it passes like a missing header.
        if (!encoding.empty() && encoding != "identity") return refuse(415, "compressed request bodies are not accepted");
        // Lets the server go on to read the body and pick a route.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The exception's own text is dropped; the client gets only a general Internal error.
    s.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        Reply(res, Error{ErrorCode::Internal, "internal error"});
    });
    // Method, path and status only: never headers or bodies, which carry tokens,
    // passwords and addresses.
    s.set_logger([](const Request& req, const Response& res) {
        engine::Log::Debug("cloudserver: ", req.method, " ", req.path, " -> ", res.status);
    });
}

CloudServer::CloudServer(CloudServerSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
}

// The thread has to be joined before Impl goes away: destroying a joinable std::thread ends the
// process.
CloudServer::~CloudServer() { Stop(); }

// While running, a second call returns the same port and opens nothing. `started` is set last, so
// after a failed start Stop has nothing to do.
Result<int> CloudServer::Start() {
    auto& m = *impl_;
    if (m.started) return m.port;
    auto authSettings = m.settings.auth;
    // Overrides any folder set in the auth settings, so accounts and database share one data
    // folder.
    authSettings.dataFolder = m.settings.dataFolder;
    // `auth::` still names the namespace although the new variable is called auth too, because a
    // name before `::` is looked up among namespaces and types only.
    auto auth = auth::AuthService::Open(authSettings);
    if (!auth) return auth.error();
    auto db = DatabaseService::Open(m.settings.dataFolder, auth.value(), m.settings.limits);
    if (!db) return db.error();
    m.auth = auth.value();
    m.db = db.value();
    // Room servers check tickets with this key: "--ticket-key <this file>".
    {
        // Written to a temporary file and then renamed, so that a reader does not find a
        // half-written key under the final name.
        std::string file = m.settings.dataFolder + "/" + kRoomTicketKeyFile, tmp = file + ".tmp";
        std::ofstream out(tmp, std::ios::trunc);
        out << rooms::KeyToHex(m.auth->RoomTicketPublicKey()) << "\n";
        // Closed before the test, because buffered output may fail only when it is flushed. A
        // failure here is logged, and the server starts all the same.
        out.close();
        if (!out || std::rename(tmp.c_str(), file.c_str()) != 0)
            engine::Log::Warning("cloudserver: cannot write the room ticket key to ", file);
    }

    ConnectionLimits limits;
    limits.requestDeadline = m.settings.timeout;
    limits.ioTimeout = m.settings.timeout;
    // Idle connections close after a second, so that a stop never waits long.
    limits.keepAliveTimeout = std::chrono::seconds(1);
    limits.maxConnectionsPerAddress = m.settings.maxConnectionsPerAddress;
    m.server = std::make_unique<GuardedHttpServer>(limits);
    m.Routes();
    int threads = m.settings.threads, queued = m.settings.maxQueuedConnections;
    // The server calls this when it starts listening and then owns the queue it gets. The two
    // numbers are captured by value.
    m.server->new_task_queue = [threads, queued] { return new BoundedTaskQueue(threads, queued); };
    m.server->set_payload_max_length(m.settings.maxBodyBytes);
    m.server->set_read_timeout(m.settings.timeout);
    m.server->set_write_timeout(m.settings.timeout);
    m.server->set_tcp_nodelay(true);

    // Binding happens on the caller's thread, so that a failure can be returned and the real port
    // is known before Start ends. bind_to_any_port reports failure as a negative number, which
    // becomes 0 for the common check below.
    if (m.settings.port == 0) {
        m.port = m.server->bind_to_any_port(m.settings.host);
        if (m.port < 0) m.port = 0;
    } else if (m.server->bind_to_port(m.settings.host, m.settings.port)) {
        m.port = m.settings.port;
    }
    if (m.port <= 0)
        return Error{ErrorCode::Unavailable,
                     "cannot listen on " + m.settings.host + ":" + std::to_string(m.settings.port)};
    // `m` refers to the Impl object itself, so the capture stays valid after Start returns.
    m.thread = std::thread([&m] { m.server->listen_after_bind(); });
    m.started = true;
    engine::Log::Info("cloudserver: listening on ", m.settings.host, ":", m.port);
    return m.port;
}

// Does nothing unless started, so the destructor may call it again. The listening call returns
// only after the task queue has joined its workers, so once the join here is done no handler is
// running. The services stay open until Impl is destroyed or a new Start replaces them.
void CloudServer::Stop() {
    auto& m = *impl_;
    if (!m.started) return;
    m.server->stop();
    if (m.thread.joinable()) m.thread.join();
    m.started = false;
    engine::Log::Info("cloudserver: stopped");
}

int CloudServer::Port() const { return impl_->port; }

// Uses the bound port, not the configured one, so with port 0 it is useful only after a successful
// Start.
std::string CloudServer::Address() const {
    return "http://" + impl_->settings.host + ":" + std::to_string(impl_->port);
}

// Empty until Start has opened the auth service.
std::string CloudServer::OutboxFolder() const { return impl_->auth ? impl_->auth->OutboxFolder() : std::string(); }

} // namespace platform::clouddb
