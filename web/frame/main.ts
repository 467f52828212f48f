import { mount } from 'svelte';
import './app-shell/global.css';
import { pageFontStack } from '../editor';
import App from './App.svelte';
import { failedRoute, routeFor } from './routes';

// Before the first layout, which draws every text of the first screen.
pageFontStack();

const target = document.getElementById('app');
if (!target) throw new Error('missing #app');

function start(host: HTMLElement) {
  try {
    return mount(App, { target: host, props: { route: routeFor(location.pathname) } });
  } catch (error) {
    console.error('The page failed to start:', error);
    host.replaceChildren();
    return mount(App, { target: host, props: { route: failedRoute(error) } });
  }
}

export default start(target);
