// One side per page load, named in the query: "?side=bare", "?side=program"
// or "?side=uncaptioned" (the program without its task captions, to show
// what they cost).
const side = new URLSearchParams(location.search).get('side');
if (side === 'bare') await import('./bare');
else if (side === 'program') await import('./program');
else if (side === 'uncaptioned') await import('./uncaptioned');
else throw new Error(`unknown side ${side}`);
