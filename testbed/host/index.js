// The maker's web host on loopback, with throw-away certificates and update keys.
import { execFileSync } from "node:child_process";
import { X509Certificate, randomUUID } from "node:crypto";
import { once } from "node:events";
import fs from "node:fs";
import https from "node:https";
import path from "node:path";

import { built } from "../wine.js";

/** How Windows keeps a certificate in the registry: property 32, version 1, length, DER. */
function serialized(der) {
  return Buffer.concat([Buffer.from(Uint32Array.of(32, 1, der.length).buffer), der]);
}

export class Host {
  /** By path: a value to answer as JSON, a Buffer, or `(response, request) => …`. Others get 404. */
  routes = {};
  /** All that arrived, as `{ url, headers, body }`. */
  requests = [];
  reportKey = randomUUID();

  #folder;
  #server;
  #certificates;

  /** Before Wine boots. */
  async start(wine) {
    this.#folder = fs.mkdtempSync(path.join(wine.folder, "host-"));
    this.#certificates = { trusted: this.#certify("trusted"), stranger: this.#certify("stranger") };
    const root = new X509Certificate(this.#certificates.trusted.ca);
    wine.preset(
      `Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\${root.fingerprint.replaceAll(":", "")}`,
      { Blob: serialized(root.raw) },
    );
    for (const key of ["maker", "stranger"])
      this.#run("minisign", `-G -W -p ${key}.pub -s ${key}.sec`);

    this.#server = https.createServer(this.#certificates.trusted, (request, response) =>
      this.#serve(request, response),
    );
    await once(this.#server.listen(0, "127.0.0.1"), "listening");
    this.address = `localhost:${this.#server.address().port}`;
  }

  close() {
    this.#server?.close();
    this.#server?.closeAllConnections();
  }

  /** The options of `startApp` for the build of the program that turns to this host. */
  get launch() {
    return {
      program: built("tests/app/hosted_app.exe"),
      env: {
        TESTBED_HOST: this.address,
        TESTBED_UPDATE_KEY: this.#read("maker.pub").toString("base64"),
        TESTBED_REPORT_URL: `https://${this.address}`,
        TESTBED_REPORT_KEY: this.reportKey,
      },
    };
  }

  setTrusted(trusted) {
    this.#server.setSecureContext(this.#certificates[trusted ? "trusted" : "stranger"]);
    this.#server.closeAllConnections();
  }

  /** Signs `bytes` and offers them at /setup. Gives the feed, which may still be changed. */
  release(version, bytes, { channel = "latest", key = "maker" } = {}) {
    fs.writeFileSync(path.join(this.#folder, "setup"), bytes);
    this.#run("minisign", `-S -s ${key}.sec -m setup`);
    this.routes["/setup"] = bytes;
    return (this.routes[`/updates/${channel}.json`] = {
      version,
      url: `https://${this.address}/setup`,
      signature: this.#read("setup.minisig").toString("base64"),
    });
  }

  #run(program, args) {
    execFileSync(program, args.split(" "), { cwd: this.#folder, stdio: "pipe" });
  }

  #read(name) {
    return fs.readFileSync(path.join(this.#folder, name));
  }

  #certify(name) {
    const request = "req -x509 -newkey rsa:2048 -nodes -days 2";
    this.#run("openssl", `${request} -subj /CN=${name} -keyout ca.key -out ca.pem`);
    this.#run(
      "openssl",
      `${request} -subj /CN=localhost -addext subjectAltName=DNS:localhost -addext basicConstraints=CA:FALSE -CA ca.pem -CAkey ca.key -keyout host.key -out host.pem`,
    );
    return { ca: this.#read("ca.pem"), key: this.#read("host.key"), cert: this.#read("host.pem") };
  }

  async #serve(request, response) {
    const { url, headers } = request;
    const body = Buffer.concat(await request.toArray().catch(() => []));
    this.requests.push({ url, headers, body });
    const route = this.routes[url];
    if (typeof route === "function") route(response, request);
    else if (route === undefined) response.writeHead(404).end();
    else response.end(Buffer.isBuffer(route) ? route : JSON.stringify(route));
  }
}
