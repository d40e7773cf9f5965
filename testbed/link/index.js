// The script's end of the connections that stand-ins make. A message is a list of fields; it, and
// each field in it, has its length in front as four bytes.
import { once } from "node:events";
import net from "node:net";

function sized(bytes) {
  const length = Buffer.alloc(4);
  length.writeUInt32LE(bytes.length);
  return Buffer.concat([length, bytes]);
}

function fieldsOf(body) {
  const fields = [];
  for (let at = 0; at < body.length; at += 4 + fields.at(-1).length) {
    fields.push(body.subarray(at + 4, at + 4 + body.readUInt32LE(at)));
  }
  return fields;
}

export function send(socket, ...fields) {
  const buffers = fields.map((field) => (Buffer.isBuffer(field) ? field : Buffer.from(`${field}`)));
  if (socket.writable) socket.write(sized(Buffer.concat(buffers.map(sized))));
}

/**
 * `accept(socket)` gives the handler of a new connection's messages, which gets their fields as
 * buffers. Gives `{ port, close }`.
 */
export async function listen(accept) {
  const sockets = new Set();
  const server = net.createServer({ noDelay: true }, (socket) => {
    const handle = accept(socket);
    let unread = Buffer.alloc(0);
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
    socket.on("error", () => {}); // A program that ends resets its connections.
    socket.on("data", (bytes) => {
      unread = Buffer.concat([unread, bytes]);
      while (unread.length >= 4 && unread.length >= 4 + unread.readUInt32LE()) {
        const body = unread.subarray(4, 4 + unread.readUInt32LE());
        unread = unread.subarray(4 + body.length);
        handle(fieldsOf(body));
      }
    });
  });
  await once(server.listen(0, "127.0.0.1"), "listening");
  const close = () => {
    server.close();
    for (const socket of sockets) socket.destroy();
  };
  return { port: server.address().port, close };
}
