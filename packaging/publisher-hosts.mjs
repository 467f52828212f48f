#!/usr/bin/env node
// Says why a build's update feed or signing service is not a publisher's:
// one line per setting that is not https, names a loopback host or lies
// under the reserved .example domain. Prints nothing when both are fit to
// ship.
//
//   node packaging/publisher-hosts.mjs NAME=URL...
//
// Host names are read as the URL parser normalises them, so that 127.1,
// 0x7f.0.0.1, [0:0::1] or LOCALHOST. are caught like their plain forms.

import { fileURLToPath } from 'node:url';

const LOOPBACK_NAME = /^(localhost|.+\.localhost)$/;
const EXAMPLE_NAME = /^(example|.+\.example)$/;

function loopbackAddress(host) {
  if (/^\d+\.\d+\.\d+\.\d+$/.test(host)) return host.startsWith('127.') || host === '0.0.0.0';
  if (host.startsWith('[')) return host === '[::1]' || host === '[::]' || /^\[::ffff:(127\.|7f)/.test(host);
  return false;
}

export function hostRefusal(name, value) {
  let url;
  try {
    url = new URL(value);
  } catch {
    return `${name}=${value} is not an absolute URL`;
  }
  if (url.protocol !== 'https:') return `${name}=${value} does not use https`;
  const host = url.hostname.toLowerCase().replace(/\.$/, '');
  if (LOOPBACK_NAME.test(host) || loopbackAddress(host)) return `${name}=${value} is a loopback address`;
  if (EXAMPLE_NAME.test(host)) return `${name}=${value} lies under the reserved .example domain`;
  return undefined;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  for (const setting of process.argv.slice(2)) {
    const at = setting.indexOf('=');
    const reason = hostRefusal(setting.slice(0, at), setting.slice(at + 1));
    if (reason) console.log(reason);
  }
}
