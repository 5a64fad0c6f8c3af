// A stand-in for the maker's release server on the loopback interface: it answers the version
// endpoint with whatever the test sets, and records every request.
import http from "node:http";

export const releasePort = 47613;

// `reply` is one of: { json: object }, { status, statusText }, { hang: true }.
export async function startReleaseServer(reply) {
  const requests = [];
  const pending = new Set();
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (reply.hang) {
      pending.add(response);
      return;
    }
    if (reply.status) {
      response.writeHead(reply.status, reply.statusText ?? "");
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(JSON.stringify(reply.json));
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(releasePort, "127.0.0.1", resolve);
  });
  return {
    requests,
    async close() {
      for (const response of pending) response.destroy();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
