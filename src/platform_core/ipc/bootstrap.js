// The page's end of the shell's channel, installed before any page script
// runs. The shell calls this function with the window's label and exposes
// the result as `window.__KIV_IPC__`, which pages cannot replace.
//
// A call is posted as one JSON text {id, cmd, args} (or {id, cmd, bytes,
// headers} for a bytes body, base64); the shell answers a short answer as
// the message's reply and a long one through __settle, and delivers events
// through __event.
(function (label) {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__KIV_IPC__')) return;
  const channel = window.webkit.messageHandlers.kiv;
  const post = channel.postMessage.bind(channel);
  const pending = new Map();
  const callbacks = new Map();
  let nextCall = 1;
  let nextCallback = 1;

  // The engine's own Base64 of byte arrays, where it has one: a diagram's
  // megabytes take it a millisecond, the text built here tens of them.
  const nativeToBase64 = Uint8Array.prototype.toBase64;
  const nativeFromBase64 = Uint8Array.fromBase64;

  function toBase64(bytes) {
    if (typeof nativeToBase64 === 'function') return nativeToBase64.call(bytes);
    let binary = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(binary);
  }

  function fromBase64(text) {
    if (typeof nativeFromBase64 === 'function') return nativeFromBase64.call(Uint8Array, text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function invoke(cmd, args, options) {
    return new Promise((resolve, reject) => {
      const id = nextCall;
      nextCall += 1;
      const message = { id, cmd };
      if (options && options.body !== undefined) {
        message.bytes = toBase64(options.body);
      } else {
        message.args = args === undefined ? {} : args;
      }
      if (options && options.headers) message.headers = options.headers;
      let text;
      try {
        text = JSON.stringify(message);
      } catch (error) {
        reject(String((error && error.message) || error));
        return;
      }
      pending.set(id, { resolve, reject });
      let replied;
      try {
        replied = post(text);
      } catch (error) {
        pending.delete(id);
        reject(String((error && error.message) || error));
        return;
      }
      // A short answer comes as the reply, a long one through __settle.
      if (replied && typeof replied.then === 'function') replied.then((reply) => answered(id, reply), () => undefined);
    });
  }

  function transformCallback(callback, once) {
    const id = nextCallback;
    nextCallback += 1;
    callbacks.set(id, once ? (payload) => {
      callbacks.delete(id);
      callback(payload);
    } : callback);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function settle(id, ok, value, isBytes) {
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (ok) {
      call.resolve(isBytes ? fromBase64(value) : value);
    } else {
      call.reject(value);
    }
  }

  // A reply is the JSON text of [ok, value, isBytes].
  function answered(id, reply) {
    if (typeof reply !== 'string') return;
    let record;
    try {
      record = JSON.parse(reply);
    } catch {
      return;
    }
    if (Array.isArray(record)) settle(id, record[0], record[1], record[2]);
  }

  function deliver(handlerId, event) {
    const callback = callbacks.get(handlerId);
    if (callback) callback(event);
  }

  Object.defineProperty(window, '__KIV_IPC__', {
    value: Object.freeze({
      label,
      invoke,
      transformCallback,
      unregisterCallback,
      __settle: settle,
      __event: deliver,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
