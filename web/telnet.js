// The page's telnet layer for the telnet.mudstandards.org WebSocket
// subprotocol: it decodes the server's stream (RFC 854) into text, prompt
// marks and option events, answers the server's offers, and frames what the
// page sends. The server offers; this side only agrees or refuses, so no
// negotiation loop can start here.
'use strict';

const Telnet = (() => {
  const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, GA = 249, SE = 240,
    EOR = 239;
  const ECHO = 1, TTYPE = 24, OPT_EOR = 25, NAWS = 31, CHARSET = 42, GMCP = 201;
  const MTTS_ANSI = 1, MTTS_UTF8 = 4, MTTS_256 = 8, MTTS_SCREEN_READER = 64, MTTS_TRUECOLOR = 256;

  // One connection's telnet state. `send` takes the bytes to put on the
  // wire (a Uint8Array); `on` holds the page's handlers:
  //   text(string)        decoded output (UTF-8, split sequences kept whole)
  //   prompt()            the server marked the end of a prompt (EOR or GA)
  //   echo(hidden)        the server took over echoing: typed input is secret
  //   gmcp(name, data)    a GMCP message (data parsed from JSON, or null)
  // `size()` gives [columns, rows]; `screenReader()` whether MTTS says so.
  class Session {
    constructor(send, on, size, screenReader) {
      this.send = send;
      this.on = on;
      this.size = size;
      this.screenReader = screenReader;
      this.decoder = new TextDecoder('utf-8');
      this.state = 'data';
      this.verb = 0;
      this.sub = [];
      this.naws = false;  // the server asked for the window size
      this.gmcpOn = false;
      this.ttypes = 0;    // TTYPE answers sent
    }

    // Decodes `bytes` (a Uint8Array) from the server.
    feed(bytes) {
      let text = [];
      const flush = () => {
        if (text.length) this.on.text(this.decoder.decode(new Uint8Array(text), { stream: true }));
        text = [];
      };
      for (const b of bytes) {
        switch (this.state) {
          case 'data':
            if (b === IAC) this.state = 'iac'; else text.push(b);
            break;
          case 'iac':
            this.state = 'data';
            if (b === IAC) {
              text.push(b);
            } else if (b === WILL || b === WONT || b === DO || b === DONT) {
              this.verb = b;
              this.state = 'option';
            } else if (b === SB) {
              this.sub = [];
              this.state = 'sb';
            } else if (b === EOR || b === GA) {
              flush();
              this.on.prompt();
            }
            break;
          case 'option':
            this.state = 'data';
            flush();
            this.negotiate(this.verb, b);
            break;
          case 'sb':
            if (b === IAC) this.state = 'sb-iac'; else this.sub.push(b);
            break;
          case 'sb-iac':
            if (b === SE) {
              this.state = 'data';
              flush();
              this.subnegotiation(this.sub[0], new Uint8Array(this.sub.slice(1)));
            } else {
              if (b === IAC) this.sub.push(b);
              this.state = 'sb';
            }
            break;
        }
      }
      flush();
    }

    // `line` and a line end, as the bytes a terminal sends.
    line(line) {
      this.send(escape(new TextEncoder().encode(line + '\r\n')));
    }

    // Reports the window size, when the server asked for it.
    resized() {
      if (!this.naws) return;
      const [cols, rows] = this.size();
      const word = (n) => [(n >> 8) & 255, n & 255];
      this.subnegotiate(NAWS, [...word(cols), ...word(rows)]);
    }

    // Sends the GMCP message `name` with `data` (as JSON), once GMCP is on.
    gmcp(name, data) {
      if (!this.gmcpOn) return;
      const text = data === undefined ? name : name + ' ' + JSON.stringify(data);
      this.subnegotiate(GMCP, new TextEncoder().encode(text));
    }

    command(verb, option) { this.send(new Uint8Array([IAC, verb, option])); }

    subnegotiate(option, body) {
      this.send(new Uint8Array([IAC, SB, option, ...escape(Uint8Array.from(body)), IAC, SE]));
    }

    negotiate(verb, option) {
      if (verb === WILL) {
        const agreed = option === ECHO || option === OPT_EOR || option === CHARSET ||
          option === GMCP;
        this.command(agreed ? DO : DONT, option);
        if (option === ECHO) this.on.echo(true);
        if (option === GMCP) {
          this.gmcpOn = true;
          this.gmcp('Core.Hello', { client: 'Lodestar web', version: '1' });
          this.gmcp('Core.Supports.Set', ['Room 1', 'Char 1', 'Comm 1']);
        }
      } else if (verb === WONT) {
        this.command(DONT, option);
        if (option === ECHO) this.on.echo(false);
        if (option === GMCP) this.gmcpOn = false;
      } else if (verb === DO) {
        const agreed = option === NAWS || option === TTYPE;
        this.command(agreed ? WILL : WONT, option);
        if (option === NAWS) {
          this.naws = true;
          this.resized();
        }
        if (option === TTYPE) this.ttypes = 0;
      } else if (verb === DONT) {
        this.command(WONT, option);
        if (option === NAWS) this.naws = false;
      }
    }

    subnegotiation(option, body) {
      if (option === TTYPE && body[0] === 1) {
        // MTTS: the client, the terminal, then its capabilities.
        const bits = MTTS_ANSI | MTTS_UTF8 | MTTS_256 | MTTS_TRUECOLOR |
          (this.screenReader() ? MTTS_SCREEN_READER : 0);
        const names = ['LODESTAR-WEB', 'XTERM-256COLOR', 'MTTS ' + bits];
        const name = names[Math.min(this.ttypes++, names.length - 1)];
        this.subnegotiate(TTYPE, [0, ...new TextEncoder().encode(name)]);
      } else if (option === CHARSET && body[0] === 1) {
        const offered = new TextDecoder().decode(body.slice(2)).split(
          String.fromCharCode(body[1] || 59));
        const utf8 = offered.some((c) => c.toUpperCase() === 'UTF-8');
        this.subnegotiate(CHARSET, utf8 ? [2, ...new TextEncoder().encode('UTF-8')] : [3]);
      } else if (option === GMCP) {
        const text = new TextDecoder().decode(body);
        const space = text.indexOf(' ');
        const name = space < 0 ? text : text.slice(0, space);
        let data = null;
        try {
          data = space < 0 ? null : JSON.parse(text.slice(space + 1));
        } catch (e) {
          data = null;
        }
        this.on.gmcp(name, data);
      }
    }
  }

  // `bytes` with every 255 doubled.
  function escape(bytes) {
    if (!bytes.includes(IAC)) return bytes;
    const out = [];
    for (const b of bytes) {
      out.push(b);
      if (b === IAC) out.push(IAC);
    }
    return new Uint8Array(out);
  }

  return { Session, protocol: 'telnet.mudstandards.org' };
})();
