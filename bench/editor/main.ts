// One side per page load, named in the query: "?side=bare" or "?side=program".
const side = new URLSearchParams(location.search).get('side');
if (side === 'bare') await import('./bare');
else if (side === 'program') await import('./program');
else throw new Error(`unknown side ${side}`);
