// The devices, roles and streams behind the Core Audio stand-in, for a scenario to script.
import { randomUUID } from "node:crypto";

import { listen, send } from "../link/index.js";

export const HRESULT = {
  ok: 0,
  fail: 0x80004005,
  accessDenied: 0x80070005,
  notFound: 0x80070490,
  deviceInvalidated: 0x88890004,
  unsupportedFormat: 0x88890008,
  deviceInUse: 0x8889000a,
  serviceNotRunning: 0x88890010,
};
export const STATE = { active: 1, disabled: 2, notPresent: 4, unplugged: 8 };
export const VIRTUAL_MIC = "마이크 (ORVELLA)";

const ROLES = [0, 1, 2];
const HELD_UP_MS = 200;
const SILENCE = { rate: 48_000, channels: 1, samples: new Float32Array(480) };

/** Plays its endpoint's sound on from where the last stream left it, in real time, never skipping. */
class Stream {
  constructor(endpoint, socket) {
    this.endpoint = endpoint;
    this.socket = socket;
  }

  start() {
    let due = performance.now();
    const tick = () => {
      // After this process was held up, the program may have given the stream up. Let its close
      // be heard first, and go on from here rather than catch up.
      if (performance.now() - due > HELD_UP_MS) due = performance.now() + 50;
      for (; due <= performance.now(); due += 10) if (!this.endpoint.stalled) this.#sendPacket();
      this.timer = setTimeout(tick, due - performance.now());
    };
    tick();
  }

  stop() {
    clearTimeout(this.timer);
  }

  fail(result) {
    this.stop();
    send(this.socket, result);
  }

  #sendPacket() {
    const { sound, loop } = this.endpoint;
    const start = Math.floor((this.endpoint.packets++ * sound.rate) / 100);
    const frames = Math.floor((this.endpoint.packets * sound.rate) / 100) - start;
    const first = start * sound.channels;
    const packet = Float32Array.from({ length: frames * sound.channels }, (_, i) =>
      loop ? sound.samples[(first + i) % sound.samples.length] : (sound.samples[first + i] ?? 0),
    );
    this.endpoint.lastPacketAt = Date.now();
    send(this.socket, HRESULT.ok, Buffer.from(packet.buffer));
  }
}

class Endpoint {
  state = STATE.notPresent;
  /** The streams that programs hold open on it, failed ones included. */
  streams = new Set();
  mostStreams = 0;
  /** How much of its sound it has delivered, in packets of 10 ms. */
  packets = 0;
  /** While true, its streams deliver nothing and report nothing. */
  stalled = false;
  /** The result that opening it gives. */
  openResult = HRESULT.ok;
  /** The Windows process ids of the programs that record from it. */
  sessions = [];

  constructor(audio, name, options) {
    const defaults = {
      id: `{0.0.1.00000000}.{${randomUUID()}}`,
      container: `{${randomUUID().toUpperCase()}}`,
      adapter: name.match(/\((.*)\)/)?.[1] ?? name,
      sound: SILENCE,
      loop: true,
    };
    Object.assign(this, { audio, name }, defaults, options);
  }

  get facts() {
    return [this.id, this.name, this.container, this.adapter, this.state];
  }

  plug() {
    this.setState(STATE.active);
  }

  unplug() {
    this.setState(STATE.notPresent);
  }

  setState(state) {
    this.state = state;
    if (state !== STATE.active) this.breakStreams();
    this.audio.notify("state", this.id, state);
    this.audio.settleRoles();
  }

  /** Another rate or channel count ends the open streams, as a change in the Sound panel does. */
  play(sound, { loop = true } = {}) {
    if (sound.rate !== this.sound.rate || sound.channels !== this.sound.channels)
      this.breakStreams();
    Object.assign(this, { sound, loop, packets: 0 });
  }

  takeExclusively(taken = true) {
    this.openResult = taken ? HRESULT.deviceInUse : HRESULT.ok;
    if (taken) this.breakStreams();
  }

  breakStreams(result = HRESULT.deviceInvalidated) {
    for (const stream of this.streams) stream.fail(result);
  }
}

export class CoreAudio {
  endpoints = [];
  /** The endpoint that holds each role: console, multimedia, communications. */
  roles = [null, null, null];
  /** The numbers of the roles that the policy object refuses to change. */
  refusedRoles = new Set();
  /** By the name of a call (see #calls): the HRESULT that it fails with, or "hang". */
  faults = {};

  #watchers = new Set();
  #server;

  async listen() {
    this.#server = await listen((socket) => this.#serve(socket));
    return this.#server.port;
  }

  close() {
    this.#server?.close();
  }

  /** Options: `sound`, `loop`, `id`, `container`, `adapter`, and `state` unless it is active. */
  add(name, { state = STATE.active, ...options } = {}) {
    const endpoint = new Endpoint(this, name, options);
    this.endpoints.push(endpoint);
    this.notify("added", endpoint.id);
    endpoint.setState(state);
    return endpoint;
  }

  /** The names of the roles' holders. */
  get defaults() {
    return this.roles.map((endpoint) => endpoint?.name ?? null);
  }

  setDefault(endpoint, roles = ROLES) {
    for (const role of roles.filter((each) => this.roles[each] !== endpoint)) {
      this.roles[role] = endpoint;
      this.notify("default", endpoint?.id ?? "", role);
    }
  }

  /** The audio service. Stopping it ends every stream and refuses new ones. */
  setServiceRunning(running) {
    this.faults.activate = running ? undefined : HRESULT.serviceNotRunning;
    if (!running) this.endpoints.forEach((each) => each.breakStreams(HRESULT.serviceNotRunning));
  }

  notify(...fields) {
    for (const socket of this.#watchers) send(socket, ...fields);
  }

  /** Windows gives a role whose holder has gone to some other device, if there is one. */
  settleRoles() {
    const active = this.endpoints.find(({ state }) => state === STATE.active) ?? null;
    this.setDefault(
      active,
      ROLES.filter((role) => this.roles[role]?.state !== STATE.active),
    );
  }

  #find(id) {
    return this.endpoints.find((endpoint) => endpoint.id === id);
  }

  /** Each gives the fields of its answer, or a failing HRESULT. */
  #calls = {
    list: (_, states) =>
      this.endpoints.filter(({ state }) => state & states).flatMap(({ facts }) => facts),
    device: (_, id) => this.#find(id)?.facts ?? HRESULT.notFound,
    getDefault: (_, role) => this.roles[role]?.facts ?? HRESULT.notFound,
    policy: () => [],
    setDefault: (_, id, role) => {
      if (this.#find(id)?.state !== STATE.active) return HRESULT.notFound;
      if (this.refusedRoles.has(Number(role))) return HRESULT.fail;
      this.setDefault(this.#find(id), [Number(role)]);
      return [];
    },
    watch: ({ socket }) => (this.#watchers.add(socket), []),
    activate: (_, id) => (this.#find(id).state === STATE.active ? [] : HRESULT.deviceInvalidated),
    sessions: (_, id) => this.#find(id).sessions,
    format: (_, id) => [this.#find(id).sound.rate, this.#find(id).sound.channels],
    open: (link, id, rate, channels) => {
      const endpoint = this.#find(id);
      const { sound, state, openResult, streams } = endpoint;
      if (state !== STATE.active) return HRESULT.deviceInvalidated;
      if (openResult !== HRESULT.ok) return openResult;
      if (Number(rate) !== sound.rate || Number(channels) !== sound.channels)
        return HRESULT.unsupportedFormat;
      streams.add((link.stream = new Stream(endpoint, link.socket)));
      endpoint.mostStreams = Math.max(endpoint.mostStreams, streams.size);
      return [];
    },
  };

  #serve(socket) {
    const link = { socket, stream: null };
    socket.on("close", () => {
      this.#watchers.delete(socket);
      link.stream?.stop();
      link.stream?.endpoint.streams.delete(link.stream);
    });
    return (message) => {
      const [call, ...values] = message.map(String);
      if (call === "start" || call === "stop") return link.stream[call]();
      if (this.faults[call] === "hang") return;
      const answer = this.faults[call] ?? this.#calls[call](link, ...values);
      send(socket, ...(Array.isArray(answer) ? [HRESULT.ok, ...answer] : [answer]));
    };
  }
}
