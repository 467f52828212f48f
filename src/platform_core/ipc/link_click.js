// Hands links that open a new browsing context to the desktop's default
// handler: a primary-button click without Meta or Alt, not already
// cancelled, on a link whose target is "_blank" (or any link with Ctrl or
// Shift held), when its address is a web, mail or telephone address.
(function () {
  'use strict';
  const OPENABLE = ['http:', 'https:', 'mailto:', 'tel:'];

  function text(value) {
    // SVG links hold their address and target as animated strings.
    if (value && typeof value === 'object' && 'baseVal' in value) return value.baseVal;
    return typeof value === 'string' ? value : '';
  }

  function nearestLink(event) {
    for (const node of event.composedPath()) {
      if (node && typeof node.tagName === 'string' && node.tagName.toLowerCase() === 'a') return node;
    }
    return null;
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = nearestLink(event);
    if (!link) return;
    const href = link.getAttribute('href') !== null ? text(link.href) : '';
    if (!href) return;
    if (text(link.target) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch {
      return;
    }
    if (!OPENABLE.includes(url.protocol)) return;
    event.preventDefault();
    window.__KIV_IPC__.invoke('plugin:opener|open_url', { url: url.href }).catch(() => undefined);
  });
})();
