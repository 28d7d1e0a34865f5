#include "frontend/frontend.h"

#include "attr/find.h"
#include "cmd/play.h"
#include "config/settings.h"
#include "frontend/accounts.h"
#include "frontend/login_throttle.h"
#include "frontend/plain.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "message/pool.h"
#include "stats/players.h"
#include "text/palette.h"
#include "text/plain.h"
#include "text/text.h"
#include "text/unicode.h"

namespace frontend {
namespace {

class closedCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "frontend"; }
  std::string message(int) const override { return "frontend closed"; }
};

const closedCategory& closed() {
  static const closedCategory c;
  return c;
}

}  // namespace

std::error_code ClosedError() { return {1, closed()}; }

bool Temporary(const std::error_code& ec) { return ec.category() == closed(); }

void Zero(std::span<char> bytes) {
  volatile char* p = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

Frontend::Frontend(logging::Conn log, std::shared_ptr<has::Writer> output, std::string host)
    : st(std::make_unique<state>(std::move(log))) {
  st->self = this;
  st->host = std::move(host);
  st->output = std::move(output);
  st->buf = message::AcquireBuffer();
  st->buf->OmitLF(true);
  st->next = greetingDisplay;
}

Frontend::~Frontend() { Close(); }

// Unchecked: the session's lock may stay held past the line (see session.h).
std::error_code Frontend::Parse(std::string_view input) NO_THREAD_SAFETY_ANALYSIS {
  if (st->err) return st->err;
  // A logged-in front end handles its line holding its session, so that a
  // takeover waits for the line to finish; one taken over only closes.
  std::unique_lock<locks::Mutex> hold;
  if (const auto s = st->session) {
    hold = std::unique_lock(s->mu);
    st->holding = true;
    if (s->owner != st.get()) {
      Close();
      st->holding = false;
      return st->err;
    }
  }
  st->input = text::TrimSpace(input);
  st->next(*st);
  st->input = {};
  st->tellTerminal();
  if (st->buf) st->buf->Deliver(*this);
  // A session opened or taken over by this line was locked for it.
  if (st->holding && !hold.owns_lock()) st->session->mu.unlock();
  st->holding = false;
  return st->err;
}

std::chrono::steady_clock::time_point Frontend::NotBefore() const {
  if (st->host.empty() || !st->buf) return {};  // in the game, or closed
  return Throttle().NotBefore(st->host, st->passwordAsked ? st->trying : std::string());
}

has::WriteResult Frontend::Write(std::string_view data) {
  if (!st->output) return {};
  std::string text;
  text.reserve(data.size() + text::prompt.size());
  text.append(data).append(text::prompt);
  if (PlainMode(*st)) {
    text = text::Plain(data).append(text::StripColours(text::prompt));
  } else if (st->player && !attr::FindPlayer(st->player)->Colour()) {
    text = text::StripColours(text);
  }
  return st->output->WritePrompt(text);
}

// Unchecked: the session's lock may be held already by this task (`holding`).
void Frontend::Close() NO_THREAD_SAFETY_ANALYSIS {
  if (st->err) return;
  st->err = ClosedError();
  st->forgetPassword();  // a connection may end in the middle of account creation
  std::unique_lock<locks::Mutex> hold;
  if (st->session && !st->holding) hold = std::unique_lock(st->session->mu);
  // A front end taken over has neither player nor account any more.
  if (st->player && stats::Find(st->player)) cmd::Leave(st->player);
  if (!st->account.empty()) {
    auto& a = AccountsInUse();
    locks::MutexLock lock(a.mu);
    a.inUse.erase(st->account);
    if (auto it = a.sessions.find(st->account);
        it != a.sessions.end() && it->second == st->session) {
      a.sessions.erase(it);
    }
  }
  if (st->session && st->session->owner == st.get()) st->session->owner = nullptr;
  message::ReleaseBuffer(std::move(st->buf));
  st->output.reset();
  st->next = nullptr;
  if (st->player) {
    st->player->Free();
    st->player.reset();
  }
}

void greetingDisplay(Frontend::state& f) {
  f.send(Greeting(f));
  NewLogin(f);
}

}  // namespace frontend
