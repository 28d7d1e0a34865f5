// The telnet state of one connection: its input decoder and, when the
// connection negotiates, what client and server agreed on (Negotiation:
// RFC 1143 for every option). Offers on connecting: EOR, CHARSET, MSSP,
// GMCP and, when the connection may compress, COMPRESS2 (MCCP2) from the
// server; NAWS and TTYPE from the client. ECHO is offered around passwords;
// SGA and EOR are accepted.
//
// Thread safety: one caller at a time (the connection's strand), except
// Takes, which any thread may call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telnet/decoder.h"
#include "telnet/negotiation.h"

namespace telnet {

inline constexpr std::size_t defaultWidth = 80;
inline constexpr std::size_t minWidth = 20, maxWidth = 250;  // NAWS widths are clamped to this
inline constexpr std::size_t maxName = 64;  // bytes kept of a client's or terminal's name

// The MSSP variables sent to a crawler, in order: name and value.
using MsspVariables = std::vector<std::pair<std::string, std::string>>;

// The out-of-band messages the server sends, each to a client that
// announced its package (GMCP Core.Supports).
inline constexpr std::string_view gmcpMessages[] = {
    "Room.Info",     "Room.Players", "Room.AddPlayer",   "Room.RemovePlayer",
    "Room.WrongDir", "Char.Name",    "Comm.Channel.Text"};

class Session final : private Handler {
 public:
  // Without `negotiate` the session only decodes: it answers nothing and
  // sends nothing. `mssp` gives the variables when a crawler asks.
  // `compress`: COMPRESS2 is offered and agreed to.
  explicit Session(bool negotiate, std::function<MsspVariables()> mssp = {}, bool compress = false);

  // The offers to send when the connection opens; empty without negotiation.
  std::string Offers();
  // Decodes `bytes` in place (Decoder::Feed) and handles what it found;
  // returns the number of data bytes now at the front of `bytes`. While
  // echo is ours, the line break of each line is echoed (its text is not).
  std::size_t Feed(std::span<char> bytes);
  // The replies the last Feeds produced, to be sent as they are; clears them.
  std::string TakeReplies() { return std::exchange(replies, {}); }
  // Where the output's compression starts (`on`: after IAC SB COMPRESS2 IAC
  // SE) or ends (before the IAC WONT COMPRESS2 that answers DONT), as
  // offsets into what the next TakeReplies returns; clears them.
  struct Turn {
    std::size_t at;
    bool on;
  };
  std::vector<Turn> TakeTurns() { return std::exchange(turns, {}); }

  // The bytes that ask the client to stop (`hide`) or resume echoing typed
  // input (IAC WILL ECHO, IAC WONT ECHO), empty when it is asked already or
  // the request waits for the answer to the one before. Empty for a client
  // that speaks no telnet (it has answered no offer) and without negotiation.
  std::string Echo(bool hide);
  // Before the connection goes to another process, which starts with every
  // option off: IAC WONT ECHO when echo is ours or asked for, answered or
  // not, so that the client echoes again, and IAC WONT COMPRESS2 likewise,
  // so that it agrees when the next process offers COMPRESS2 (the stream is
  // finished before these). Outside the negotiation: this session is done
  // with. Empty otherwise.
  std::string Release() const;
  // What ends a prompt: IAC EOR when the client agreed to EOR, else IAC GA
  // unless go-ahead is suppressed; nothing for a client that speaks no
  // telnet and without negotiation.
  std::string_view PromptEnd() const;
  // Whether output is written with 255 doubled (the client speaks telnet).
  bool Telnet() const { return negotiate && spoken; }

  // The fold width: the client's NAWS width clamped to [minWidth, maxWidth],
  // defaultWidth until told.
  std::size_t Width() const { return width; }
  std::size_t Height() const { return height; }  // 0 until told
  // False once the client reported a terminal without ANSI colour (MTTS
  // without its ANSI bit, or the terminal type DUMB).
  bool Colour() const { return colour; }
  bool Utf8() const { return utf8; }  // CHARSET UTF-8 agreed
  // Whether the terminal shows only ASCII: it told its type by TTYPE
  // without the MTTS UTF-8 bit (no MTTS at all included), and CHARSET did
  // not agree on UTF-8. False for a client that told nothing.
  bool Ascii() const;
  // Whether the client's MTTS carries the screen-reader bit.
  bool ScreenReader() const;
  // Whether the answers that decide how text is shown (TTYPE to its end,
  // CHARSET) are in, or were refused; true without negotiation.
  bool Settled() const;

  // What TTYPE told: the client's name, its terminal type and its MTTS bits.
  struct Identity {
    std::string client, terminal;
    std::optional<std::uint32_t> mtts;
  };
  // Once, when the TTYPE exchange has ended: what it told; nullopt before
  // and after.
  std::optional<Identity> TakeIdentity();

  // Whether the client takes the GMCP message `name` (one of gmcpMessages):
  // GMCP is on and its package was announced. Any thread.
  bool Takes(std::string_view name) const;
  // The GMCP message `name` with its JSON `payload`, framed for the wire.
  static std::string Gmcp(std::string_view name, std::string_view payload);

 private:
  void Command(std::uint8_t command) override;
  void Negotiate(std::uint8_t verb, std::uint8_t option) override;
  void Subnegotiation(std::uint8_t option, std::string_view body) override;

  // What an option that has just been agreed starts.
  void enabled(bool ours, std::uint8_t option);
  void sub(std::uint8_t option, std::string_view body);
  void terminalType(std::string_view name);
  void gmcp(std::string_view message);

  const bool negotiate;
  const std::function<MsspVariables()> mssp;
  const bool compress;
  Decoder decoder;
  std::string replies;
  std::vector<Turn> turns;  // into replies
  Negotiation options;
  bool spoken = false;  // the client has sent a telnet command
  std::size_t width = defaultWidth, height = 0;
  bool colour = true, utf8 = false;
  bool charsetAnswered = false;  // the client has sent a CHARSET subnegotiation
  bool msspSent = false;
  int ttypes = 0;  // TTYPE answers so far; the exchange ends at 3 or a repeat
  Identity identity;
  bool identified = false;            // the TTYPE exchange has ended
  bool pendingIdentity = false;       // ... and TakeIdentity has not yet taken it
  std::atomic<unsigned> packages{0};  // bit i: gmcpMessages[i] is taken
};

}  // namespace telnet
